/*
 * Turns key names into Key values and back through one name table whose index is the enum's
 * number. A value is looked up by indexing; a name is tried as a digit, then as an alias, then
 * against each entry in turn, ignoring case.
 */
#include "platform/input/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace sr {

namespace {
// Entries must follow the order of Key, since index and value are cast into each other. A key left
// out here still compiles: later names shift and the last one is empty.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "None",      "A",          "B",           "C",
    "D",         "E",          "F",           "G",
    "H",         "I",          "J",           "K",
    "L",         "M",          "N",           "O",
    "P",         "Q",          "R",           "S",
    "T",         "U",          "V",           "W",
    "X",         "Y",          "Z",           "Alpha0",
    "Alpha1",    "Alpha2",     "Alpha3",      "Alpha4",
    "Alpha5",    "Alpha6",     "Alpha7",      "Alpha8",
    "Alpha9",    "Space",      "Return",      "Escape",
    "Backspace", "Tab",        "Delete",      "Insert",
    "Home",      "End",        "PageUp",      "PageDown",
    "UpArrow",   "DownArrow",  "LeftArrow",   "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",   "F1",          "F2",
    "F3",        "F4",         "F5",          "F6",
    "F7",        "F8",         "F9",          "F10",
    "F11",       "F12",
};

bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
    // Relies on Alpha0 to Alpha9 being consecutive: "5" gives Alpha0 + 5, which is Alpha5.
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[0] - '0'));
    if (same(name, "Back") || same(name, "Esc")) return Key::Escape;
    if (same(name, "Enter")) return Key::Return;
    // Starts at 1, so the text "None" counts as unknown instead of giving Key::None.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (same(name, kNames[i])) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view key_name(Key key) {
    auto i = static_cast<std::size_t>(key);
    // Key::Count and larger values would index past the table.
    return i < kNames.size() ? kNames[i] : "None";
}

}  // namespace sr
