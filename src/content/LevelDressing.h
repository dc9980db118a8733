#pragma once
// Sits on a level root beside its track generator. When the level is switched on it gives
// the level manager this level's clock and enemy total and sets the sky; once the track is
// laid it stands the level's items (hazards, pick-ups, street lights) on their pieces, hangs
// the vehicle under a helicopter that flies it in, and lays a plane level's runway on the
// end piece, fitting the vehicle out as the plane.

#include <functional>
#include <vector>

#include "content/LevelData.h"
#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/GameObject.h"

namespace sr {

class Light;

class LevelDressing : public Component {
  public:
    int level = 0;                        // the level number, 1..30
    std::vector<Ref<GameObject>> makers;  // one template per ItemKind, may be empty
    Ref<Light> sun;
    std::vector<Ref<GameObject>> car_lights;

    void on_enable() override;
    void start() override;

    // The objects stood along the track, in the level file's order; a flight that has no
    // part in a revive is left out.
    const std::vector<Ref<GameObject>>& placed() const { return *placed_; }

  private:
    GameObject* player_vehicle() const;
    void mark_drop_point(const std::vector<Ref<GameObject>>& pieces);
    bool fly_in(GameObject& flight);
    void lay_airfield(GameObject& airfield, GameObject& end_piece);

    Fresh<std::vector<Ref<GameObject>>> placed_;
    Fresh<bool> revive_;
};

}  // namespace sr
