#pragma once
// A component belongs to one game object. Hooks are virtual and empty; override them
// publicly. Lifecycle rules (what the game relies on):
//  - awake runs once, when the component first exists on an object active in the hierarchy
//    (or when the object first becomes so); then on_enable if enabled.
//  - on_enable / on_disable run each time the enabled-and-active state flips.
//  - start runs once, before the first update, in the frame after the first enable (or in
//    the same frame if enabled before that frame's updates).
//  - update / late_update once a frame, fixed_update once per fixed step, for enabled
//    components on active objects only. Trigger and contact callbacks reach every component
//    of the object, enabled or not.
// Copying a component (cloning a template) copies its settings, not its runtime state.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ComponentType.h"
#include "platform/core/ContentFault.h"
#include "platform/core/Fresh.h"
#include "platform/core/Object.h"
#include "platform/core/Operations.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sr {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
  public:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& game_object() const { return *life_->owner; }
    Transform& transform() const;
    World& world() const;
    const ComponentType& type() const { return *life_->type; }
    const std::string& type_name() const { return life_->type->name; }
    const std::string& name() const;  // the object's name

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and woken.
    bool is_active_and_enabled() const { return life_->live; }
    // Destroyed, and gone at the end of the frame: get_component no longer finds it.
    bool destroy_pending() const { return life_->destroy_pending; }

    template <class T>
    T* get_component() const;

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void fixed_update() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_application_pause(bool /*paused*/) {}
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_stay(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*collision*/) {}
    virtual void on_collision_stay(const Collision& /*collision*/) {}
    virtual void on_collision_exit(const Collision& /*collision*/) {}

    // Routines owned by this component.
    RoutineHandle start_routine(Routine routine);
    // A routine registered as a named operation of this component's type.
    RoutineHandle start_routine(std::string_view name, const Arg& arg = {});
    void stop_all_routines();
    // Calls a named operation of this component after `seconds` of scaled time.
    void invoke(std::string_view operation, float seconds, const Arg& arg = {});
    void cancel_invoke(std::string_view operation);

  private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;

    bool enabled_ = true;
    // The engine's bookkeeping for this instance: a copy is unattached until the engine
    // attaches it to its object.
    struct Life {
        GameObject* owner = nullptr;
        const ComponentType* type = nullptr;
        bool awoken = false;
        bool started = false;
        bool live = false;  // on_enable has run and on_disable has not
        bool start_queued = false;
        bool destroy_pending = false;
        std::int32_t tick_index[3] = {-1, -1, -1};
        std::int32_t type_slot = -1;  // place in the world's list of its class
        std::vector<std::uint32_t> routines;
    };
    Fresh<Life> life_;
};

// The engine's name for components that can be enabled; every component can here.
using Behaviour = Component;

}  // namespace sr
