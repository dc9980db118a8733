#pragma once
// The world: every object, the scenes, the clocks, the routines and the services (physics,
// input, audio, store, SDK stand-ins) of one run. World::frame() is the frame order of
// docs/frame-order.md written out; keep the two in step.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SystemOrder.h"
#include "platform/core/Time.h"

namespace sr {

class RoutineScheduler;

struct WorldConfig {
    double frame_dt = 1.0 / 60.0;  // real seconds per frame for step() and run_for()
    double max_frame_dt = 0.25;    // a longer real frame (a stall) is cut to this
    // Fixed steps one frame may take; scaled time beyond that is dropped (a stall at a large
    // time scale would otherwise run hundreds of physics steps in one frame).
    int max_fixed_steps = 10;
};

class Service {
  public:
    virtual ~Service() = default;
    // The world the service was added to (null before it is added).
    World& world() const { return *world_; }
    World* world_if_added() const { return world_; }

  private:
    friend class World;
    World* world_ = nullptr;
};

// A service that takes part in the frame. Systems run in SystemOrder within a phase.
class System : public Service {
  public:
    virtual int order() const { return static_cast<int>(SystemOrder::Default); }
    virtual void frame_begin() {}             // after the clocks advance: input, posted work
    virtual void fixed_step(float /*dt*/) {}  // after the components' fixed_update
    virtual void update() {}                  // after the components' update
    virtual void late_update() {}             // after the components' late_update
    virtual void render() {}
    virtual void end_frame() {}  // after destroys and scene loads
};

class World {
  public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The active world: the one the static facades (Time, PrefsStore, Physics, scene calls)
    // read. A new world becomes active; make_current() picks another. When the active world
    // goes away the most recently created live world becomes active (null when none is left),
    // so it never names a dead world. current() throws std::logic_error when there is none.
    static World& current();
    static World* current_or_null();
    void make_current();

    const WorldConfig& config() const { return config_; }

    // --- objects ---------------------------------------------------------------------
    GameObject& create_object(std::string name, Transform* parent = nullptr);
    // Copies the whole tree with every component's settings; references into the original's
    // tree point into the copy. The root's name gets "(Clone)". Without a parent the copy is
    // a root of the active scene; with one, it keeps the original's local pose under it.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    // At the end of the frame (or after `delay` scaled seconds).
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);

    // Objects created inside a build scope wake together when the scope closes, parents
    // before children, so their settings are in place before awake runs.
    class BuildScope {
      public:
        explicit BuildScope(World& w);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;

      private:
        World& world_;
    };

    // --- search (active objects, active scene first, then the kept objects) -------------
    // Each looks at what the world's index holds for the name, tag or type (components of a
    // class and objects by name and tag are kept in lists as they come and go), so it costs
    // about what it returns; "the first" is the first in scene order (depth first, the active
    // scene before the kept objects). None allocates, except to return a list.
    GameObject* find(std::string_view name) const;
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    template <class T>
    T* find_object_of_type(bool include_inactive = false) const {
        Component* best = nullptr;
        for_each_class_of<T>([&](const std::vector<Component*>& list) {
            for (Component* c : list)
                if (searchable(*c, include_inactive) && (!best || earlier(*c, *best))) best = c;
        });
        return best ? detail::TypeMatch<T>::cast(best) : nullptr;
    }
    template <class T>
    std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
        std::vector<Component*> found;
        for_each_class_of<T>([&](const std::vector<Component*>& list) {
            for (Component* c : list)
                if (searchable(*c, include_inactive)) found.push_back(c);
        });
        sort_in_scene_order(found);
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found) out.push_back(detail::TypeMatch<T>::cast(c));
        return out;
    }
    // Calls fn(T&) for each component that find_objects_of_type would return, in no
    // particular order and without a list: for a caller that picks one by its own rule
    // (with in_scene_order to settle ties as "the first" would). `fn` must not change the
    // hierarchy.
    template <class T, class F>
    void for_each_object_of_type(F&& fn, bool include_inactive = false) const {
        for_each_class_of<T>([&](const std::vector<Component*>& list) {
            for (Component* c : list)
                if (searchable(*c, include_inactive)) fn(*detail::TypeMatch<T>::cast(c));
        });
    }
    // True when a comes before b in scene order (components of one object in their order).
    bool in_scene_order(const Component& a, const Component& b) const { return earlier(a, b); }
    // Depth first in scene order; `fn` returns false to stop. `fn` must not change the
    // hierarchy (collect, then act). Allocates nothing.
    void visit_objects(bool include_inactive, const std::function<bool(GameObject&)>& fn) const;
    template <class F>
    void visit(bool include_inactive, F&& fn) const {
        for (const Scene* s : {active_scene_, kept_scene_})
            for (GameObject* g : s->roots_)
                if (!visit_tree(*g, include_inactive, fn)) return;
    }

    // --- scenes ----------------------------------------------------------------------
    int add_scene(std::string name, SceneBuilder builder);
    int scene_count() const { return static_cast<int>(build_list_.size()); }
    // Unknown indexes and names are content faults.
    void load_scene(int build_index);
    void load_scene(std::string_view name);
    Scene& active_scene() { return *active_scene_; }
    Scene& kept_scene() { return *kept_scene_; }
    // The live scene with this id, or null.
    Scene* scene_by_id(std::uint32_t id) const;
    bool load_pending() const { return pending_load_ >= 0; }
    // Scaled time not yet taken by a fixed step; a replay sets it back to what it was when
    // its level was built, so the same frames run the same steps.
    double fixed_accumulator() const { return fixed_accumulator_; }
    void set_fixed_accumulator(double seconds) { fixed_accumulator_ = seconds; }

    // --- time and frames ---------------------------------------------------------------
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    // One frame of `real_dt` real seconds.
    void frame(double real_dt);
    // A frame in which no time passes and no component runs: the systems take their input,
    // place cameras (late update) and draw, and the end of the frame is done. A paused (or
    // slowed) replay being watched shows such frames between its own, which must stay as
    // they were recorded.
    void still_frame();
    void step(int frames = 1);
    void run_for(double seconds);
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    // Reaches every woken component on an active object.
    void application_pause(bool paused);
    // Thread-safe; runs on the main thread at the next frame's start.
    void post(std::function<void()> fn);

    RoutineScheduler& routines() { return *routines_; }

    // --- services ----------------------------------------------------------------------
    template <class T>
    T* service() const {
        const std::uint32_t id = service_id<T>();
        return id < service_slots_.size() ? static_cast<T*>(service_slots_[id]) : nullptr;
    }
    template <class T, class... A>
    T& add_service(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        System* sys = nullptr;
        if constexpr (std::is_base_of_v<System, T>) sys = &ref;
        register_service(service_id<T>(), std::move(s), sys);
        return ref;
    }
    template <class T>
    T& service_or_add() {
        if (T* s = service<T>()) return *s;
        return add_service<T>();
    }

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class RoutineScheduler;

    // --- the search index ----------------------------------------------------------------
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using ObjectsByKey =
        std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>>;
    void index_object(GameObject& g);
    void unindex_object(GameObject& g);
    void index_name(GameObject& g);
    void unindex_name(GameObject& g);
    void index_tag(GameObject& g);
    void unindex_tag(GameObject& g);
    void index_component(Component& c);
    void unindex_component(Component& c);
    // Scene order changed (an object made, moved or re-parented, siblings reordered).
    void hierarchy_changed() { ++hierarchy_version_; }
    // Gives every object of the active and kept scenes its place in scene order, when the
    // hierarchy has changed since the last numbering.
    void number_objects() const;
    bool searchable(const GameObject& g, bool include_inactive) const {
        return !g.dying_ && (include_inactive || g.active_in_hierarchy_) &&
               (g.scene_id_ == active_scene_->id_ || g.scene_id_ == kept_scene_->id_);
    }
    bool searchable(const Component& c, bool include_inactive) const {
        return !c.life_->destroy_pending && searchable(*c.life_->owner, include_inactive);
    }
    // In scene order; components of one object in their order on it.
    bool earlier(const GameObject& a, const GameObject& b) const;
    bool earlier(const Component& a, const Component& b) const;
    void sort_in_scene_order(std::vector<Component*>& list) const;
    // Calls fn(list) with this world's list of every component class that is a T. A class
    // is settled against T with one cast on an instance of it in this world; one with no
    // instance here waits.
    template <class T, class F>
    void for_each_class_of(F&& fn) const {
        using M = detail::TypeMatch<T>;
        const std::uint32_t count = ComponentType::count();
        // Skipped when nothing new can be settled since this world last looked.
        if (M::looked_count != count || M::looked_world != serial_ ||
            M::looked_stamp != classes_stamp_) {
            M::looked_world = serial_;
            M::looked_stamp = classes_stamp_;
            M::looked_count = count;
            M::for_each_unsettled(count, [&](std::uint32_t id) {
                if (id < by_type_.size() && !by_type_[id].empty())
                    M::settle(id, *by_type_[id].front());
            });
        }
        M::for_each_yes(count, [&](std::uint32_t id) {
            if (id < by_type_.size()) fn(by_type_[id]);
        });
    }

    template <class F>
    static bool visit_tree(GameObject& g, bool include_inactive, F& fn) {
        if (g.dying_ || (!include_inactive && !g.active_in_hierarchy_)) return true;
        if (!fn(g)) return false;
        for (Transform* c : g.transform_.children_)
            if (!visit_tree(c->game_object(), include_inactive, fn)) return false;
        return true;
    }
    // Services are found by a small id per class (looked up every frame by many callers).
    static std::uint32_t next_service_id();
    template <class T>
    static std::uint32_t service_id() {
        static const std::uint32_t id = next_service_id();
        return id;
    }
    void register_service(std::uint32_t id, std::unique_ptr<Service> s, System* sys);
    void set_object_scene(GameObject& g, Scene* scene);
    void assign_scene(GameObject& g, Scene* scene);  // g and its subtree
    void on_parent_changed(GameObject& g, Transform* old_parent);
    void update_active_state(GameObject& g);
    void activate(GameObject& g);
    void deactivate(GameObject& g);
    void wake_component(Component& c);
    void enable_component(Component& c);
    void disable_component(Component& c);
    void register_ticks(Component& c);
    void unregister_ticks(Component& c);
    void flush_starts();
    void run_ticks(int list);
    void process_destroys();
    void teardown(GameObject& g);
    void teardown_one(GameObject& g);
    void teardown_component(Component& c);
    void erase_objects(const std::vector<GameObject*>& tops);
    void unindex_in_bulk(const std::vector<GameObject*>& doomed);
    void apply_scene_load();
    void unload_scene_objects(Scene& scene);
    Scene& new_scene(std::string name, int build_index);
    void run_posted();
    void end_of_frame(const std::vector<System*>& systems);
    GameObject& clone_tree(const GameObject& original, Transform* parent);
    struct CopyOf {
        const GameObject* source;
        bool same_name;
    };
    // create_object; a copy takes the source's tag and, when it is of this world, its
    // places in the name and tag lists come without a hash.
    GameObject& make_object(std::string name, Transform* parent, const CopyOf* copy_of);

    WorldConfig config_;
    TimeState time_;
    double fixed_accumulator_ = 0;
    bool quit_requested_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::pair<std::string, SceneBuilder>> build_list_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // the live scenes (kept, active, unloading)
    Scene* active_scene_ = nullptr;
    Scene* kept_scene_ = nullptr;
    std::uint32_t next_scene_id_ = 1;
    int pending_load_ = -1;
    bool closing_ = false;  // the world is being torn down

    // Scratch lists of teardown, kept for their capacity.
    std::vector<GameObject*> teardown_objects_;
    std::vector<GameObject*> teardown_stack_;
    std::vector<Component*> teardown_components_;
    std::vector<GameObject*> wake_stack_;  // BuildScope's walk

    int build_depth_ = 0;
    std::vector<Ref<GameObject>> dormant_;

    std::vector<Component*> ticks_[3];  // update, fixed_update, late_update
    bool ticks_need_compaction_ = false;
    std::vector<Ref<Component>> start_queue_;
    std::vector<Ref<GameObject>> destroy_queue_;
    std::vector<Ref<Component>> component_destroy_queue_;
    struct DelayedDestroy {
        double due;
        std::uint64_t seq;
        Ref<GameObject> object;
    };
    struct DelayedLater {
        bool operator()(const DelayedDestroy& a, const DelayedDestroy& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    std::vector<DelayedDestroy> delayed_destroys_;  // a heap on due (scaled time)
    std::uint64_t delayed_seq_ = 0;

    std::unique_ptr<RoutineScheduler> routines_;

    std::mutex posted_mutex_;
    std::vector<std::function<void()>> posted_;

    std::vector<std::vector<Component*>> by_type_;  // by ComponentType id
    std::uint64_t serial_ = 0;                      // this world among all made in the process
    std::uint64_t classes_stamp_ = 0;  // counts lists of by_type_ going from empty to not
    ObjectsByKey by_name_;
    ObjectsByKey by_tag_;
    std::vector<GameObject*>* untagged_list_ = nullptr;  // by_tag_'s list for kUntagged
    std::uint64_t hierarchy_version_ = 1;
    mutable std::uint64_t numbered_version_ = 0;
    mutable std::vector<GameObject*> number_stack_;

    std::vector<Service*> service_slots_;  // by service id
    std::vector<std::unique_ptr<Service>> service_order_;
    std::vector<System*> systems_;
    std::vector<System*> frame_systems_;  // the systems of the frame being run
};

}  // namespace sr
