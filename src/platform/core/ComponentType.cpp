/*
 * Hands out component class ids from one shared atomic counter, which also answers count(), and
 * turns mangled type names into the short names used for look-ups.
 */
#include "platform/core/ComponentType.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace sr {

namespace {
std::atomic<std::uint32_t> g_type_count{0};
}  // namespace

std::uint32_t ComponentType::next_id() {
    const std::uint32_t id = g_type_count.fetch_add(1);
    if (id >= kMaxClasses) throw std::logic_error("more than " + std::to_string(kMaxClasses) +
                                                  " component classes");
    return id;
}

std::uint32_t ComponentType::count() {
    return g_type_count.load(std::memory_order_relaxed);
}

std::string readable_type_name(const std::type_info& info) {
    int status = 0;
    char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails. The text is copied before the buffer
    // is freed.
    std::string name = status == 0 && raw ? raw : info.name();
    std::free(raw);
    // Drop namespaces: logs and "Type.operation" bindings use the bare class name.
    auto cut = name.rfind("::");
    // Template names stay whole: in a::Box<b::C> the last :: lies inside the argument, and cutting
    // there would leave C>.
    if (cut != std::string::npos && name.find('<') == std::string::npos)
        name = name.substr(cut + 2);
    return name;
}

}  // namespace sr
