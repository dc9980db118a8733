/*
 * Walks the two lists in order and passes over references that are empty.
 */
#include "fx/PArtscript.h"

namespace sr {

void PArtscript::on_enable() {
    for (auto* list : {&sparkpart, &fire_flame})
        for (const Ref<GameObject>& effect : *list)
            if (GameObject* e = effect.get()) e->set_active(true);
}

}  // namespace sr
