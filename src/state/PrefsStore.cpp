/*
 * Passes reads and writes of saved integers to the current world's key-value store, which is
 * looked up again on every call, so no pointer to it is kept from one world to the next. Catalogue
 * reads go through Checked, which changes only the value returned and leaves the stored one as it
 * is.
 */
#include "state/PrefsStore.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"

namespace sr {

KeyValueStore& PrefsStore::backend() {
    return World::current().service_or_add<KeyValueStore>();
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t fallback) {
    return backend().get_int(key, fallback);
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    backend().set_int(key, value);
}

bool PrefsStore::GetBool(std::string_view key, bool fallback) {
    // Reads through get so that a missing key can be told from a stored 0: missing gives the
    // fallback, while 0 or 2 gives false.
    auto v = backend().get(key);
    return v ? *v == 1 : fallback;
}

void PrefsStore::SetBool(std::string_view key, bool value) {
    backend().set_int(key, value ? 1 : 0);
}

void PrefsStore::SetInts(
    std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
    backend().set_ints(values);
}

bool PrefsStore::HasKey(std::string_view key) {
    return backend().has(key);
}

std::int32_t PrefsStore::Checked(std::string_view key, std::int32_t fallback, std::int32_t min,
                                 std::int32_t max) {
    auto stored = backend().get(key);
    // The fallback skips the range check: LevelsUnlockedOnResults (fallback 0, range from 1) reads
    // 0 when missing but 1 when 0 is stored.
    if (!stored) return fallback;
    const std::int32_t v = *stored;
    if (v >= min && v <= max) return v;
    const std::int32_t used = v < min ? min : max;
    // Read every frame by some callers: one warning per key and value is enough.
    static std::set<std::string, std::less<>> warned;
    std::string seen = std::string(key) + "=" + std::to_string(v);
    if (warned.insert(seen).second)
        log_warning("the saved \"", key, "\" holds ", v, ", outside ", min, "..", max,
                    "; using ", used);
    return used;
}

std::int32_t PrefsStore::AddInt(const IntKey& key, std::int32_t amount) {
    // The sum starts from the range-checked value: Coins stored as -50 read as 0, so adding 20
    // stores 20.
    const std::int32_t sum = saturating_add(GetInt(key), amount, key.min, key.max);
    SetInt(key, sum);
    return sum;
}

std::string PrefsStore::Key(std::string_view prefix, int number) {
    return std::string(prefix) + std::to_string(number);
}

}  // namespace sr
