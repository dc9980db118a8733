#pragma once
// Plays its fade (a panel open/close animation) before the first frame and on FadeInOut().

#include "platform/core/Component.h"

namespace sr {

class PanelAnimation;

class Fading : public Component {
  public:
    Ref<PanelAnimation> fadeAnimation;

    void start() override;
    void FadeInOut();

    static void bind(OperationTable<Fading>& ops);
};

}  // namespace sr
