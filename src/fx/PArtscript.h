#pragma once
// Sparks and flames switched on together: each time the component is enabled (the vehicle
// entering its trigger enables it) every spark effect and then every flame is activated.
// It never switches them off.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class PArtscript : public Component {
  public:
    std::vector<Ref<GameObject>> sparkpart;
    std::vector<Ref<GameObject>> fire_flame;

    void on_enable() override;
};

}  // namespace sr
