#pragma once
// Where the game keeps the player's files.

#include <string>

namespace sr {

// $XDG_DATA_HOME/skyramp, or ~/.local/share/skyramp.
std::string user_data_folder();

}  // namespace sr
