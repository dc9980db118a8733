#pragma once
// A small line at the top of the screen while the saved game is behind the game: shown as
// long as a write to the store keeps failing ("Progress not saved yet: the disk is full"),
// hidden again once everything has landed. Leaving the app (pause) is one more chance to save.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace sr {

class Text;
class World;

class SaveNotice : public Component {
  public:
    Ref<Text> label;

    // The notice on a canvas of its own, over the scene's UI, hidden until needed.
    static SaveNotice& add_to(World& w);
    static std::string message(const std::string& problem) {
        return "Progress not saved yet: " + problem;
    }

    void update() override;
    void on_application_pause(bool paused) override;
};

}  // namespace sr
