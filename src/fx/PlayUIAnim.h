#pragma once
// A menu item's entry animation: PlayAnim() toggles the open/close animation of its own
// object. The menu controller calls it on each item of a panel after the item's `delay`.

#include "platform/core/Component.h"

namespace sr {

class PlayUIAnim : public Component {
  public:
    float delay = 0;  // read by the menu controller, not by this component

    void PlayAnim();

    static void bind(OperationTable<PlayUIAnim>& ops);
};

}  // namespace sr
