#pragma once
// The sound, sparks and flash of a hit. The scene binds a vehicle's impact effects to Play: the
// sparks and the flash burst (each wakes switched off, so its first burst comes with the first
// hit) and the sound plays from the start.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class AudioSource;

class ImpactFx : public Component {
  public:
    Ref<GameObject> sparks;
    Ref<GameObject> flash;
    Ref<AudioSource> sound;

    void Play();

    static void bind(OperationTable<ImpactFx>& ops);
};

}  // namespace sr
