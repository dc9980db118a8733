#pragma once
// The external pages the menu opens. Settings, so a build for another store or a renamed
// page changes one place.

#include <string>

namespace sr {

struct Links {
    std::string store_page = "https://play.google.com/store/apps/details?id=com.skyramp.stunts";
    std::string developer_page = "https://play.google.com/store/apps/developer?id=Skyramp+Games";
    std::string privacy_policy = "https://skyramp.example/privacy-policy";
    std::string tundrafox_page =
        "https://play.google.com/store/apps/details?id=com.skyramp.tundrafox";
    std::string brixhollow_page =
        "https://play.google.com/store/apps/details?id=com.skyramp.brixhollow";
};

}  // namespace sr
