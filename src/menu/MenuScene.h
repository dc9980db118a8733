#pragma once
// The front end's scene content: the splash overlay (splash scene, build index 0) and the
// whole main-menu scene (build index 1): every panel, item list, button wired to its named
// operation, the cameras and the 3D showcase. The scene list only calls these.

namespace sr {

class MMController;
class World;

// The splash component with its loading, connecting, no-connection and consent overlays.
void build_splash_overlay(World& w);

// The main-menu scene; returns its (still inactive) menu controller.
MMController& build_main_menu(World& w);

}  // namespace sr
