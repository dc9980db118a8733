#pragma once
// Cross-fades animator layer i to state name i each time it is enabled (an empty name means
// the layer's "Null" state). The object's own animator, when it has one, is the one driven.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace sr {

class Animator;

class PlayAnimationScript : public Component {
  public:
    Ref<Animator> animator;
    std::vector<std::string> stateNames;

    void PlayAnims();
    void PlayAnims(const std::vector<std::string>& stateAnims);

    void on_enable() override;

    static void bind(OperationTable<PlayAnimationScript>& ops);
};

}  // namespace sr
