/*
 * Keeps the canvases in the order they were added and, on request, picks out the active ones with
 * no enabled canvas above them.
 */
#include "platform/ui/CanvasRegistry.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace sr {

void CanvasRegistry::add(Canvas& c) {
    // Keeps a canvas listed once; one added again moves to the end.
    remove(c);
    canvases_.emplace_back(c);
}

void CanvasRegistry::remove(Canvas& c) {
    // Also sweeps out references that have become empty.
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

std::vector<Canvas*> CanvasRegistry::roots() const {
    std::vector<Canvas*> out;
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        if (!c || !c->is_active_and_enabled()) continue;
        bool nested = false;
        for (Transform* t = c->transform().parent(); t && !nested; t = t->parent())
            if (Canvas* above = t->game_object().get_component<Canvas>(); above && above->enabled())
                nested = true;
        if (!nested) out.push_back(c);
    }
    // Must be stable, so that canvases of equal sort_order keep their order in the list.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
    return out;
}

}  // namespace sr
