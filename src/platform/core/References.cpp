/*
 * Keeps one program-wide table from component type to declaration, and runs the entry for a
 * component's own type to list what it leaves unset.
 */
#include "platform/core/References.h"

#include <unordered_map>

#include "platform/core/Component.h"

namespace sr {

namespace {
// Created on first use, so declarations made while other globals initialise find it ready.
std::unordered_map<std::type_index, ReferenceDeclaration>& declarations() {
    static std::unordered_map<std::type_index, ReferenceDeclaration> d;
    return d;
}
}  // namespace

void declare_references(std::type_index type, ReferenceDeclaration declaration) {
    declarations()[type] = std::move(declaration);
}

std::vector<std::string> unset_references(const Component& c) {
    auto it = declarations().find(typeid(c));
    if (it == declarations().end()) return {};
    ReferenceCheck check;
    it->second(c, check);
    return check.unset();
}

bool declares_references(const Component& c) {
    return declarations().count(typeid(c)) != 0;
}

}  // namespace sr
