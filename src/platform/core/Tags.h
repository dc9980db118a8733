#pragma once
// The tags objects may carry. The engine defines only its own ("Untagged", "MainCamera"); the
// game registers its tags at start (state/GameLayers.h). Setting a tag does not check it:
// content is validated against this list where it is loaded.

#include <string>
#include <string_view>
#include <vector>

namespace sr {

class Tags {
  public:
    static void add(std::string_view tag);  // registering twice is harmless
    static bool is_defined(std::string_view tag);
    static const std::vector<std::string>& all();
};

}  // namespace sr
