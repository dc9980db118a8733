#pragma once
// Scenery that lives once per run: the first Env survives scene loads, later copies remove
// themselves.

#include "platform/core/Component.h"
#include "state/Statics.h"

namespace sr {

class Env : public Component {
  public:
    static inline Ref<Env>& instance = statics().env.instance;

    void start() override;
};

}  // namespace sr
