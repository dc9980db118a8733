#include "platform/core/ComponentType.h"

#include <cxxabi.h>

#include <cstdlib>

namespace sr {

std::string readable_type_name(const std::type_info& info) {
    int status = 0;
    char* raw = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : info.name();
    std::free(raw);
    // Drop namespaces: logs and "Type.operation" bindings use the bare class name.
    auto cut = name.rfind("::");
    if (cut != std::string::npos && name.find('<') == std::string::npos)
        name = name.substr(cut + 2);
    return name;
}

}  // namespace sr
