/*
 * Exposes PlayAnim as a named operation; an object without a panel animation raises a ContentFault
 * instead of being skipped.
 */
#include "fx/PlayUIAnim.h"

#include "platform/core/GameObject.h"
#include "platform/ui/PanelAnimation.h"

namespace sr {

void PlayUIAnim::PlayAnim() {
    PanelAnimation* panel = get_component<PanelAnimation>();
    if (!panel) throw ContentFault(name() + " has no panel animation");
    panel->play();
}

void PlayUIAnim::bind(OperationTable<PlayUIAnim>& ops) {
    ops.add("PlayAnim", &PlayUIAnim::PlayAnim);
}

}  // namespace sr
