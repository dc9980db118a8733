#pragma once
// Scenes: the build list (0 splash, 1 main menu, 2 gameplay) plus load by name. A load is
// synchronous and takes effect at the end of the current frame.
//
// The world owns every object; a scene is a handle that lists its roots, and an object names
// its scene by id (GameObject::scene() is null once that scene is gone).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class GameObject;
class World;
class Scene;

// Builds a scene's objects the way an editor lays them out; they wake when it returns.
using SceneBuilder = std::function<void(World&, Scene&)>;

class Scene {
  public:
    Scene(std::string name, int build_index, std::uint32_t id = 0)
        : name_(std::move(name)), build_index_(build_index), id_(id) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    const std::string& name() const { return name_; }
    int build_index() const { return build_index_; }
    // Unique within a run: a reloaded scene gets a new id.
    std::uint32_t id() const { return id_; }
    const std::vector<GameObject*>& roots() const { return roots_; }

  private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int build_index_;
    std::uint32_t id_;
    std::vector<GameObject*> roots_;
    bool compact_roots_ = false;  // roots being erased in one batch
};

// Scene calls of the current world, in the engine's own words.
class SceneManager {
  public:
    static void load_scene(int build_index);
    static void load_scene(std::string_view name);
    // Reload of the active scene by its name.
    static void reload_active_scene();
    static Scene& active_scene();
};

}  // namespace sr
