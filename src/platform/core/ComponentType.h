#pragma once
// What the engine knows about a component class: its name (for logs and "Type.operation"
// look-ups), a small id (the world's index of components is kept per id), which per-frame
// hooks it overrides (a class that overrides none costs nothing per frame), how to copy it,
// and its named operations.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/Operations.h"

namespace sr {

class Collider;
class Component;
struct Collision;

enum HookBits : std::uint8_t {
    kHookUpdate = 1,
    kHookFixedUpdate = 2,
    kHookLateUpdate = 4,
    kHookTriggerStay = 8,  // the physics sends stay callbacks only to these
    kHookCollisionStay = 16,
};

std::string readable_type_name(const std::type_info& info);

struct ComponentType {
    std::string name;
    std::uint32_t id = 0;  // 0, 1, 2 ... in order of first use
    std::uint8_t hooks = 0;
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;  // null: not copyable
    OperationMap operations;

    const Operation* find(std::string_view op) const {
        auto it = operations.find(std::string(op));
        return it == operations.end() ? nullptr : &it->second;
    }

    template <class T>
    static const ComponentType& of();
    // How many component classes have an id so far; at most kMaxClasses (a logic error past
    // that, at the first use of the class too many).
    static std::uint32_t count();
    static constexpr std::uint32_t kMaxClasses = 1024;

  private:
    static std::uint32_t next_id();
};

namespace detail {
template <class T>
concept HasBind = requires(OperationTable<T>& t) {
    T::bind(t);
};

// A hook counts as overridden when the class (or a base between it and Component) declares
// it: the member pointer's class is then not Component.
template <class T>
constexpr std::uint8_t hooks_of() {
    std::uint8_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>)
        h |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::late_update), void (Component::*)()>)
        h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::on_trigger_stay), void (Component::*)(Collider&)>)
        h |= kHookTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::on_collision_stay),
                                  void (Component::*)(const Collision&)>)
        h |= kHookCollisionStay;
    return h;
}
}  // namespace detail

template <class T>
const ComponentType& ComponentType::of() {
    static const ComponentType type = [] {
        ComponentType t;
        t.name = readable_type_name(typeid(T));
        t.id = next_id();
        t.hooks = detail::hooks_of<T>();
        // Null for a type that cannot be copied: cloning it is refused before anything is
        // made.
        if constexpr (std::is_copy_constructible_v<T>)
            t.clone = [](const Component& src) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(src));
            };
        if constexpr (detail::HasBind<T>) {
            OperationTable<T> table(t.operations);
            T::bind(table);
        }
        return t;
    }();
    return type;
}

}  // namespace sr
