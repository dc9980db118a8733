#pragma once
// The game's persistent keys. Every key holds a 32-bit signed integer; a missing key yields
// the caller's default. Booleans are stored as 1/0 under the same key, and read back as true
// exactly when the stored integer is 1. Writes take effect at once.

#include <cstdint>
#include <string>
#include <string_view>

namespace sr {

class KeyValueStore;

class PrefsStore {
  public:
    static std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static bool GetBool(std::string_view key, bool fallback = false);
    static void SetBool(std::string_view key, bool value);
    static bool HasKey(std::string_view key);
    // A key of a family: prefix and a decimal number without leading zeros ("Car" 3 → "Car3").
    static std::string Key(std::string_view prefix, int number);

    // The backing store of the current world (an in-memory one is made when none was given).
    static KeyValueStore& backend();
};

}  // namespace sr
