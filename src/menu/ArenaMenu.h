#pragma once
// The stunt arena's way back: a MENU button over the free ride that returns to the main menu
// (opened at once, as after a level).

#include "platform/core/Component.h"

namespace sr {

class World;

class ArenaMenu : public Component {
  public:
    void BackToMenu();
    // The keys drive here: the menu focus waits for a prompt.
    void on_enable() override;
    void on_disable() override;

    static void bind(OperationTable<ArenaMenu>& ops);
};

// The arena's overlay: its own canvas with the MENU button.
void build_arena_overlay(World& w);

}  // namespace sr
