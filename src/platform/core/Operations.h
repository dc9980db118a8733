#pragma once
// Named operations: what scenes bind to buttons, animation events and editor-configured
// events, what delayed calls and routines started by name look up. One registry serves all
// of them: each component type lists its operations in a static `bind(OperationTable<T>&)`.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Ref.h"

namespace sr {

class Component;
class GameObject;
class Routine;

// A fixed argument of a bound operation.
using Arg = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>>;

std::string describe(const Arg& arg);

// Argument conversions; a mismatch is a content fault.
int arg_to_int(const Arg& a);
float arg_to_float(const Arg& a);
bool arg_to_bool(const Arg& a);
std::string arg_to_string(const Arg& a);
GameObject* arg_to_object(const Arg& a);
Component* arg_to_component(const Arg& a);

struct Operation {
    std::function<void(Component&, const Arg&)> call;
    bool is_routine = false;
};

using OperationMap = std::unordered_map<std::string, Operation>;

// Starts a routine on `owner`; defined with the scheduler.
void start_routine_for(Component& owner, Routine routine);

namespace detail {
template <class P>
decltype(auto) convert_arg(const Arg& a) {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, int>)
        return arg_to_int(a);
    else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>)
        return static_cast<D>(arg_to_float(a));
    else if constexpr (std::is_same_v<D, bool>)
        return arg_to_bool(a);
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return arg_to_string(a);
    else if constexpr (std::is_same_v<D, GameObject*>)
        return arg_to_object(a);
    else if constexpr (std::is_same_v<D, Component*>)
        return arg_to_component(a);
    else if constexpr (std::is_enum_v<D>)
        return static_cast<D>(arg_to_int(a));
    else
        static_assert(sizeof(P) == 0, "unsupported operation argument type");
}
}  // namespace detail

template <class T>
class OperationTable {
  public:
    explicit OperationTable(OperationMap& map) : map_(map) {}

    // Member function with no argument or one argument of a supported type. A function
    // returning a Routine is started as a routine of the component.
    template <class R, class C, class... P>
    OperationTable& add(std::string name, R (C::*fn)(P...)) {
        static_assert(sizeof...(P) <= 1, "operations take at most one argument");
        static_assert(std::is_base_of_v<C, T>);
        Operation op;
        op.is_routine = std::is_same_v<R, Routine>;
        op.call = [fn](Component& c, const Arg& a) {
            T& self = static_cast<T&>(c);
            if constexpr (std::is_same_v<R, Routine>) {
                if constexpr (sizeof...(P) == 0)
                    start_routine_for(c, (self.*fn)());
                else
                    start_routine_for(c, (self.*fn)(detail::convert_arg<P...>(a)));
            } else {
                if constexpr (sizeof...(P) == 0)
                    (self.*fn)();
                else
                    (self.*fn)(detail::convert_arg<P...>(a));
            }
        };
        map_[std::move(name)] = std::move(op);
        return *this;
    }

  private:
    OperationMap& map_;
};

// Calls the named operation on a component, or on a game object: "SetActive" (bool) is
// built in, "Type.operation" reaches the first component of that type on the object, and a
// bare name is tried on each component in order. An unknown name is a content fault.
void call_operation(Object& target, std::string_view operation, const Arg& arg = {});

// An editor-configured event: target operations with fixed arguments, called in list order.
// A fault in one binding is logged and the next binding still runs; a target that is gone
// is skipped with a warning.
struct EventBinding {
    Ref<Object> target;
    std::string operation;
    Arg arg;
};

class Event {
  public:
    void add(Ref<Object> target, std::string operation, Arg arg = {});
    void add_listener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void invoke() const;
    bool empty() const { return bindings_.empty() && listeners_.empty(); }
    const std::vector<EventBinding>& bindings() const { return bindings_; }
    void clear() {
        bindings_.clear();
        listeners_.clear();
    }

  private:
    std::vector<EventBinding> bindings_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace sr
