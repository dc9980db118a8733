#pragma once
// The sound, sparks and flash of a hit. The scene binds a vehicle's impact effects to Play: the
// sound plays from the start at once, and after the step's contacts are in, the sparks (with
// the flash under them) move to where the hit touched and burst (each wakes switched off, so
// its first burst comes with the first hit). Without a contact they burst where they are.

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/GameObject.h"

namespace sr {

class AudioSource;

class ImpactFx : public Component {
  public:
    Ref<GameObject> sparks;
    Ref<GameObject> flash;
    Ref<AudioSource> sound;

    void Play();

    void on_collision_enter(const Collision& collision) override;
    void update() override;

    static void bind(OperationTable<ImpactFx>& ops);

  private:
    struct Run {
        bool pending = false;
        bool touched = false;  // a contact came in this frame
        Vec3 point;
    };
    Fresh<Run> run_;
};

}  // namespace sr
