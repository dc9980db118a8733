/*
 * Finds the tagged vehicle, keeps it until it goes missing or inactive, and rewrites the text only
 * when the whole-number speed changes.
 */
#include "fx/Speedometer.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Text.h"

namespace sr {

std::string Speedometer::format(float kmh) {
    const float whole = std::isfinite(kmh) ? std::round(std::fabs(kmh)) : 0.0f;
    return std::to_string(static_cast<int>(whole)) + " km/h";
}

void Speedometer::update() {
    Run& r = *run_;
    if (!r.car || !r.car->game_object().active_in_hierarchy()) {
        r.car = nullptr;
        if (GameObject* player = world().find_with_tag("Player"))
            r.car = player->get_component<VehicleController>();
    }
    Text* text = readout.get();
    if (!text) return;
    const float kmh = r.car ? r.car->forward_speed() : 0.0f;
    const int shown = static_cast<int>(std::round(std::fabs(kmh)));
    // Going from 87.2 to 87.4 leaves the text alone; shown starts at -1, so a standing car still
    // gets its first 0 km/h.
    if (shown == r.shown) return;
    r.shown = shown;
    text->set_text(format(kmh));
}

}  // namespace sr
