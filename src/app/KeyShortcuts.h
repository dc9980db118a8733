#pragma once
// Keys that stand for HUD buttons (the window's, and a headless script's taps): P presses the
// pause button (or resumes from the pause panel), R presses the reset button, Backspace
// restarts the level as the pause panel's RESTART does (while the pause button or the pause
// panel could be used). They go through Button::click, the
// path a click takes, so a hidden or non-interactable button ignores its key too.

namespace sr {

class World;

class KeyShortcuts {
  public:
    // Acts on the keys that went down in the frame just run.
    static void apply(World& world);
};

}  // namespace sr
