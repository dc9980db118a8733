/*
 * Each call of apply() turns the stored setting and whether a touch was seen into the group's
 * alpha and its two input flags, at start, on every update and just before pointers are handled.
 */
#include "level/TouchPedals.h"

#include "platform/core/References.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiSystem.h"
#include "state/PrefsStore.h"

namespace sr {

bool TouchPedals::shown(int setting, bool touch_seen) {
    return setting == 1 || (setting == 0 && touch_seen);
}

void TouchPedals::awake() {
    setting_ = PrefsStore::GetInt(keys::TouchControls);
    // The hook outlives this component, so it keeps a Ref and tests it on each call: once the HUD
    // is gone or disabled, the call does nothing.
    world().service_or_add<UiSystem>().before_pointers = [self = Ref<TouchPedals>(this)] {
        if (TouchPedals* p = self.get(); p && p->is_active_and_enabled()) p->apply();
    };
}

void TouchPedals::start() {
    // The setting changes in the menu only; the HUD is built again for every level.
    setting_ = PrefsStore::GetInt(keys::TouchControls);
    apply();
}

void TouchPedals::update() {
    apply();
}

bool TouchPedals::showing() const {
    const CanvasGroup* g = pedals.get();
    return g && g->alpha > 0;
}

void TouchPedals::apply() {
    CanvasGroup* g = pedals.get();
    if (!g) return;
    const bool on = shown(setting_, Input::touch_seen());
    g->alpha = on ? 1.0f : 0.0f;
    g->blocks_raycasts = on;
    g->interactable = on;
}

namespace {
const bool kReferencesDeclared = declare_references<TouchPedals>(
    [](const TouchPedals& t, ReferenceCheck& r) { r.need("pedals", t.pedals); });
}  // namespace

}  // namespace sr
