#pragma once
// A panel item the menu plays after its own `delay`: PlayAnim plays the open/close animation
// of its object. The component itself does not read the delay.

#include "platform/core/Component.h"

namespace sr {

class PlayUIAnim : public Component {
  public:
    float delay = 0;

    void PlayAnim();

    static void bind(OperationTable<PlayUIAnim>& ops);
};

}  // namespace sr
