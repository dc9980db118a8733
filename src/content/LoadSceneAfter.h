#pragma once
// Loads a scene of the build list after a number of scaled seconds. The splash uses it to
// move on until the menu's own loading flow takes that over.

#include "platform/core/Component.h"

namespace sr {

class LoadSceneAfter : public Component {
  public:
    float seconds = 1.5f;
    int build_index = 1;

    void start() override;

  private:
    Routine load_later();
};

}  // namespace sr
