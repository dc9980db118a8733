#pragma once
// Device settings from the command line: --device-memory MB (tries the resolution table on
// any machine), --offline, --screenshot-dir DIR. The parse functions throw
// std::invalid_argument with a message fit for the user.

#include <optional>
#include <string>
#include <string_view>

namespace sr {

struct DeviceSettings {
    std::optional<int> memory_mb;  // none: read from the system
    bool offline = false;          // reachability always reports none
    std::string screenshot_dir;    // empty: the user's data folder
};

// A whole number of megabytes, 1 or more.
int parse_memory_mb(std::string_view text);
// Any non-empty folder name (created when the first screenshot is written).
std::string parse_screenshot_dir(std::string_view text);

}  // namespace sr
