#pragma once
// The game's persistent keys. Every key holds a 32-bit signed integer; a missing key yields
// the caller's default. Booleans are stored as 1/0 under the same key, and read back as true
// exactly when the stored integer is 1. Writes take effect at once.

#include <cstdint>
#include <string>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "state/Keys.h"

namespace sr {

class KeyValueStore;

class PrefsStore {
  public:
    static std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0);
    static void SetInt(std::string_view key, std::int32_t value);
    static bool GetBool(std::string_view key, bool fallback = false);
    static void SetBool(std::string_view key, bool value);
    static bool HasKey(std::string_view key);

    // Catalogue forms: the key's own default, and a stored value outside the key's range
    // reads as the nearest end of it (logged once per key and value).
    static std::int32_t GetInt(const IntKey& key) {
        return Checked(key.name, key.fallback, key.min, key.max);
    }
    static void SetInt(const IntKey& key, std::int32_t value) { SetInt(key.name, value); }
    static bool GetBool(const BoolKey& key) { return GetBool(key.name, key.fallback); }
    static void SetBool(const BoolKey& key, bool value) { SetBool(key.name, value); }
    static std::int32_t GetInt(const KeyFamily& family, int number) {
        return Checked(Key(family.prefix, number), family.fallback, family.min, family.max);
    }
    // Adds to a counter ("Coins") and stores the sum, which stops at the key's range instead
    // of wrapping. Returns the stored value.
    static std::int32_t AddInt(const IntKey& key, std::int32_t amount);
    static void SetInt(const KeyFamily& family, int number, std::int32_t value) {
        SetInt(Key(family.prefix, number), value);
    }

    // Several keys in one store transaction: all are written or none (a purchase writes the
    // balance and the ownership key together).
    static void SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);
    // A key of a family: prefix and a decimal number without leading zeros ("Car" 3 → "Car3").
    static std::string Key(std::string_view prefix, int number);

    // The backing store of the current world (an in-memory one is made when none was given).
    static KeyValueStore& backend();

  private:
    static std::int32_t Checked(std::string_view key, std::int32_t fallback, std::int32_t min,
                                std::int32_t max);
};

// a + b, stopped at the ends of [min, max] instead of wrapping.
constexpr std::int32_t saturating_add(std::int32_t a, std::int32_t b,
                                      std::int32_t min = kIntMin, std::int32_t max = kIntMax) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(sum < min ? min : sum > max ? max : sum);
}

}  // namespace sr
