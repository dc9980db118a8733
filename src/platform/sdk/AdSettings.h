#pragma once
// Settings of the ad mediation stand-in, from --ads "fill=0.8,load=1,show=2,video=5".

#include <string_view>

namespace sr {

struct AdSettings {
    double fill = 1.0;   // chance that a load fills, 0 to 1
    double load = 1.0;   // real seconds until a load completes
    double show = 2.0;   // real seconds an interstitial stays up before it reports closed
    double video = 5.0;  // real seconds of a rewarded video
};

// Comma-separated key=value pairs over the defaults; an empty text gives the defaults.
// Throws std::invalid_argument naming the bad key or value.
AdSettings parse_ad_settings(std::string_view text);

}  // namespace sr
