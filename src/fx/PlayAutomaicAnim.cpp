/*
 * The wait begins in start, not on enable, and an object without a panel animation is left as it
 * is.
 */
#include "fx/PlayAutomaicAnim.h"

#include "platform/core/GameObject.h"
#include "platform/ui/PanelAnimation.h"

namespace sr {

void PlayAutomaicAnim::start() {
    start_routine(play_after_delay());
}

Routine PlayAutomaicAnim::play_after_delay() {
    co_await wait_real_seconds(delay);
    if (PanelAnimation* panel = get_component<PanelAnimation>()) panel->play();
}

}  // namespace sr
