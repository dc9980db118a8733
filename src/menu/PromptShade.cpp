/*
 * Keeps a shade active while a prompt paired with it shows, working the state out afresh from the
 * prompt list on each sync.
 */
#include "menu/PromptShade.h"

#include "platform/ui/PanelAnimation.h"

namespace sr {

bool PromptShade::showing(const GameObject& prompt) {
    if (!prompt.active_in_hierarchy()) return false;
    const auto* anim = prompt.get_component<PanelAnimation>();
    // Progress above 0 keeps a closing panel counted until its animation has run out; without a
    // PanelAnimation, being active is enough.
    return !anim || anim->is_open() || anim->progress() > 0;
}

bool PromptShade::any_showing() const {
    for (const Pair& p : prompts)
        if (p.prompt && showing(*p.prompt)) return true;
    return false;
}

void PromptShade::sync() {
    // Prompts may share a shade: it shows while any of them does.
    for (const Pair& p : prompts) {
        if (!p.shade) continue;
        bool on = false;
        for (const Pair& q : prompts)
            if (q.shade.get() == p.shade.get() && q.prompt && showing(*q.prompt)) on = true;
        p.shade->set_active(on);
    }
}

}  // namespace sr
