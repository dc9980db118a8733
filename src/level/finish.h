#pragma once
// The finish line. The player's vehicle is slowed hard (drag 10), set on the line, kept from
// the rolled-over respawn and the HUD goes; 1.5 s later the finish shots take over from the
// main camera (3 s, 3 s, 2 s) and then the level manager's completion starts. Each shot is
// taken from its offset around this line, looking at the car. The level
// clock keeps running through the shots: a clock that runs out in them fails the level.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class GameManagerScript;

class finish : public Component {
  public:
    static constexpr float kLift = 0.074451f;

    Ref<GameObject> cut_scn_camera1;
    Ref<GameObject> cut_scn_camera2;
    Ref<GameObject> cut_scn_camera3;
    Ref<GameManagerScript> gm;
    // Where each shot's camera stands, from the line (world axes: the track runs along +z).
    Vec3 shotOffsets[3] = {{12, 4, 0}, {-12, 8, 20}, {0, 30, -30}};

    void on_trigger_enter(Collider& other) override;

  private:
    Routine finish_shots();
    void take_shot(const Ref<GameObject>& camera, int shot);
};

}  // namespace sr
