/*
 * Plays a list of states, one per animator layer, on enable or through the bound operation.
 */
#include "fx/PlayAnimationScript.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

namespace sr {

void PlayAnimationScript::on_enable() {
    // An animator on the object replaces the one set in the scene.
    if (Animator* own = get_component<Animator>()) animator = own;
    if (animator) PlayAnims();
}

void PlayAnimationScript::PlayAnims() {
    PlayAnims(stateNames);
}

// The animator must be set, as only on_enable checks for it.
void PlayAnimationScript::PlayAnims(const std::vector<std::string>& stateAnims) {
    Animator& a = *animator;
    for (std::size_t i = 0; i < stateAnims.size(); ++i) {
        const std::string& name = stateAnims[i].empty() ? std::string("Null") : stateAnims[i];
        a.cross_fade(name, 0.1f, static_cast<int>(i));
    }
}

void PlayAnimationScript::bind(OperationTable<PlayAnimationScript>& ops) {
    // The cast picks the overload without arguments.
    ops.add("PlayAnims",
            static_cast<void (PlayAnimationScript::*)()>(&PlayAnimationScript::PlayAnims));
}

}  // namespace sr
