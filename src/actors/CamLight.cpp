/*
 * Collects the scene's lights once in start(), then toggles the street ones by distance in
 * update(); lights created later are not picked up.
 */
#include "actors/CamLight.h"

#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"

namespace sr {

void CamLight::start() {
    Lights.clear();
    for (Light* l : world().find_objects_of_type<Light>()) Lights.push_back(l);
}

void CamLight::update() {
    const int street = Layers::name_to_layer("StreetLight");
    const Vec3 here = transform().position();
    // Squared once so the loop can compare squared lengths without a root: 250 becomes 62500.
    const float limit = OccludeDist * OccludeDist;
    for (const Ref<Light>& r : Lights) {
        Light* light = r.get();
        if (!light || light->game_object().layer() != street) continue;
        light->set_enabled((light->transform().position() - here).sqr_length() <= limit);
    }
}

}  // namespace sr
