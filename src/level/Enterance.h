#pragma once
// A gate: its leaves swing open (their rotation tweens forward) when the player drives in
// and close again (in reverse) when it drives out.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class Enterance : public Component {
  public:
    std::vector<Ref<GameObject>> enterancegate;

    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

  private:
    void swing(bool open);
};

}  // namespace sr
