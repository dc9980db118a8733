/*
 * Runs operations looked up by name and converts their stored arguments. Event::invoke hands each
 * binding to call_operation, which finds the component and its Operation; the stored call then
 * converts the Arg through the arg_to_ functions. Unknown names and unfit arguments throw
 * ContentFault, and invoke wraps each call in guarded so that one fault does not stop the rest.
 */
#include "platform/core/Operations.h"

#include <sstream>

#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace sr {

std::string describe(const Arg& arg) {
    struct V {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(float v) const {
            // A stream prints 0.5 as 0.5, where std::to_string would give 0.500000.
            std::ostringstream os;
            os << v;
            return os.str();
        }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return '"' + v + '"'; }
        std::string operator()(const Ref<Object>& v) const { return v ? "object" : "null object"; }
    };
    return std::visit(V{}, arg);
}

namespace {
// Being [[noreturn]], it lets the converters end without a return value. A float given to
// arg_to_bool reads: operation wants a bool, got 0.5.
[[noreturn]] void mismatch(const char* want, const Arg& a) {
    throw ContentFault(std::string("operation wants ") + want + ", got " + describe(a));
}
}  // namespace

// Floats are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
int arg_to_int(const Arg& a) {
    if (auto* v = std::get_if<int>(&a)) return *v;
    if (auto* v = std::get_if<float>(&a)) return static_cast<int>(*v);
    if (auto* v = std::get_if<bool>(&a)) return *v ? 1 : 0;
    mismatch("an integer", a);
}

// Unlike arg_to_int, this refuses a bool.
float arg_to_float(const Arg& a) {
    if (auto* v = std::get_if<float>(&a)) return *v;
    if (auto* v = std::get_if<int>(&a)) return static_cast<float>(*v);
    mismatch("a number", a);
}

bool arg_to_bool(const Arg& a) {
    if (auto* v = std::get_if<bool>(&a)) return *v;
    if (auto* v = std::get_if<int>(&a)) return *v != 0;
    mismatch("a bool", a);
}

// No argument counts as empty text, but a number is a fault and is not turned into text.
std::string arg_to_string(const Arg& a) {
    if (auto* v = std::get_if<std::string>(&a)) return *v;
    if (std::holds_alternative<std::monostate>(a)) return {};
    mismatch("a string", a);
}

// No argument and a destroyed target both give null, so operations that take an object must handle
// it. A component or transform stands for its game object.
GameObject* arg_to_object(const Arg& a) {
    if (std::holds_alternative<std::monostate>(a)) return nullptr;
    if (auto* v = std::get_if<Ref<Object>>(&a)) {
        Object* o = v->get();
        if (!o) return nullptr;
        if (auto* g = dynamic_cast<GameObject*>(o)) return g;
        if (auto* c = dynamic_cast<Component*>(o)) return &c->game_object();
        if (auto* t = dynamic_cast<Transform*>(o)) return &t->game_object();
    }
    mismatch("an object", a);
}

// A reference to a game object is a mismatch here: none of its components is picked.
Component* arg_to_component(const Arg& a) {
    if (std::holds_alternative<std::monostate>(a)) return nullptr;
    if (auto* v = std::get_if<Ref<Object>>(&a)) {
        Object* o = v->get();
        if (!o) return nullptr;
        if (auto* c = dynamic_cast<Component*>(o)) return c;
    }
    mismatch("a component", a);
}

void call_operation(Object& target, std::string_view operation, const Arg& arg) {
    if (auto* c = dynamic_cast<Component*>(&target)) {
        const Operation* op = c->type().find(operation);
        if (!op) throw ContentFault(c->type_name() + " has no operation " + std::string(operation));
        op->call(*c, arg);
        return;
    }
    GameObject* g = dynamic_cast<GameObject*>(&target);
    if (!g)
        throw ContentFault("operation " + std::string(operation) + " on an object that takes none");
    // Tested before the components, so a bare SetActive on a game object never reaches a
    // component's operation of that name. Without an argument it faults in arg_to_bool.
    if (operation == "SetActive") {
        g->set_active(arg_to_bool(arg));
        return;
    }
    // Door.Open splits at the first dot into type Door and name Open. The first component of that
    // type decides: if it lacks the operation, the call faults without trying a second one.
    auto dot = operation.find('.');
    if (dot != std::string_view::npos) {
        std::string_view type = operation.substr(0, dot), name = operation.substr(dot + 1);
        for (auto& c : g->components())
            if (c->type_name() == type) {
                call_operation(*c, name, arg);
                return;
            }
        throw ContentFault(g->name() + " has no component " + std::string(type));
    }
    // Only the first component that has the operation is called, so component order decides
    // between equal names.
    for (auto& c : g->components())
        if (const Operation* op = c->type().find(operation)) {
            op->call(*c, arg);
            return;
        }
    throw ContentFault(g->name() + " has no operation " + std::string(operation));
}

// The name is not checked here; a wrong one shows only when invoke runs.
void Event::add(Ref<Object> target, std::string operation, Arg arg) {
    bindings_.push_back({std::move(target), std::move(operation), std::move(arg)});
}

void Event::invoke() const {
    // Copies: a binding may change this event (or destroy its owner) while it runs.
    std::vector<EventBinding> bindings = bindings_;
    for (const EventBinding& b : bindings) {
        // Looked up for each binding in turn, because an earlier one may have destroyed it.
        Object* target = b.target.get();
        if (!target) {
            // Destroyed since the scene bound it (a coin, a hazard): the rest still runs.
            log_warning("event target of ", b.operation, " is gone; skipped");
            continue;
        }
        const Component* c = dynamic_cast<const Component*>(target);
        guarded(c, b.operation.c_str(), [&] { call_operation(*target, b.operation, b.arg); });
    }
    auto listeners = listeners_;
    for (auto& fn : listeners) guarded(nullptr, "event listener", fn);
}

}  // namespace sr
