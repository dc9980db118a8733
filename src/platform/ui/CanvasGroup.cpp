/*
 * Climbs from the object to the top of its hierarchy; one enabled, non-interactable group refuses,
 * whatever the groups nearer the object say.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace sr {

bool CanvasGroup::allows_interaction(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (CanvasGroup* g : t->game_object().get_components<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

}  // namespace sr
