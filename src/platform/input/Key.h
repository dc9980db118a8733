#pragma once
// Keys of the keyboard (and the device's back key, which is Escape).

#include <cstdint>
#include <optional>
#include <string_view>

namespace sr {

enum class Key : std::uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// The device's back key.
constexpr Key kBackKey = Key::Escape;

// "A", "Alpha1" or "1", "Space", "Escape", "UpArrow", ... (case-insensitive); none when
// the name is unknown.
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);

}  // namespace sr
