#include "fx/PlayUIAnim.h"

#include "platform/core/GameObject.h"
#include "platform/ui/PanelAnimation.h"

namespace sr {

void PlayUIAnim::PlayAnim() {
    if (auto* anim = get_component<PanelAnimation>()) anim->toggle();
}

void PlayUIAnim::bind(OperationTable<PlayUIAnim>& ops) {
    ops.add("PlayAnim", &PlayUIAnim::PlayAnim);
}

}  // namespace sr
