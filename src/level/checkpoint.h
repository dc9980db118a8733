#pragma once
// A checkpoint on the track: the first time the player passes it, it becomes the respawn
// point (its object, position and name in the level statics), its two poles turn green, a
// chime plays, the checkpoint notice shows, its event runs, and it switches itself off for good. The one a
// revive starts the car at is switched off as the track lays it, and is the respawn point.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sr {

class MeshRenderer;
class UIController;

class checkpoint : public Component {
  public:
    static constexpr Color kPassed = Color::from_rgba8(114, 184, 0, 255);

    bool IsCheckpoint = false;
    Ref<UIController> uicon;
    Ref<MeshRenderer> pole_A;
    Ref<MeshRenderer> pole_B;
    Event onPlayerEnter;

    void start() override;
    void on_trigger_enter(Collider& other) override;
};

}  // namespace sr
