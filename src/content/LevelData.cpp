/*
 * Turns item kinds, skies and level numbers into fixed text through stateless lookups that return
 * string literals, so callers never free the result.
 */
#include "content/LevelData.h"

namespace sr {

const char* item_kind_name(ItemKind kind) {
    switch (kind) {
        case ItemKind::Enemy:
            return "enemy";
        case ItemKind::Attacker:
            return "attacker";
        case ItemKind::Plane:
            return "plane";
        case ItemKind::Helicopter:
            return "helicopter";
        case ItemKind::Rope:
            return "rope";
        case ItemKind::Mover:
            return "mover";
        case ItemKind::Spawner:
            return "spawner";
        case ItemKind::Explosive:
            return "explosive";
        case ItemKind::Health:
            return "health";
        case ItemKind::Gate:
            return "gate";
        case ItemKind::CameraTrigger:
            return "camera_trigger";
        case ItemKind::ExtraTime:
            return "extra_time";
        case ItemKind::StreetLight:
            return "street_light";
    }
    // Reached only by a value with no case above; root() in ItemTemplates.cpp appends the result
    // to a std::string, so it must not be null.
    return "?";
}

const char* sky_name(Sky sky) {
    switch (sky) {
        case Sky::Day:
            return "day";
        case Sky::Dusk:
            return "dusk";
        case Sky::Night:
            return "night";
    }
    return "?";
}

const char* mode_of_level(int level) {
    // Bounds are inclusive and tested in ascending order: 10 gives easymode, 11 and 20
    // Challengingmode, 21 nightmode. Zero and negative levels also land here.
    if (level <= 10) return "easymode";
    if (level <= 20) return "Challengingmode";
    return "nightmode";
}

}  // namespace sr
