#pragma once
// A spawner near the player: every `spawntime` real seconds, while the level's vehicle is
// within `distancetospawn`, it drops a copy of `SpawnObject` at its own position.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class GameManagerScript;

class flash : public Component {
  public:
    Ref<GameObject> SpawnObject;
    float spawntime = 2;
    float distancetospawn = 300;
    Ref<GameManagerScript> gm;
    bool startspawn = false;

    void start() override;
    void update() override;

  private:
    Routine spawn();
};

}  // namespace sr
