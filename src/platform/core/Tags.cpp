/*
 * Holds one process-wide tag list, created with two tags on first use; add() appends only tags
 * that are not empty and not found by a linear search.
 */
#include "platform/core/Tags.h"

#include <algorithm>

namespace sr {

namespace {
std::vector<std::string>& tags() {
    static std::vector<std::string> t{"Untagged", "MainCamera"};
    return t;
}
}  // namespace

void Tags::add(std::string_view tag) {
    if (!tag.empty() && !is_defined(tag)) tags().emplace_back(tag);
}

bool Tags::is_defined(std::string_view tag) {
    auto& t = tags();
    return std::find(t.begin(), t.end(), tag) != t.end();
}

const std::vector<std::string>& Tags::all() {
    return tags();
}

}  // namespace sr
