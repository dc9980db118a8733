/*
 * Builds the path from the environment alone; the folder is neither checked nor created.
 */
#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace sr {

std::string user_data_folder() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // With HOME unset or empty the path is relative to the working directory:
        // ./.local/share/skyramp.
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return (base / "skyramp").string();
}

}  // namespace sr
