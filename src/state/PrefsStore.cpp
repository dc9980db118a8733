/*
 * Forwards each read and write to the current world's store. The store is looked up on every call
 * and not cached, so a change of world changes the store as well.
 */
#include "state/PrefsStore.h"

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
    auto v = backend().get(key);
    // The fallback covers a missing key only: a stored 2 reads as false even when the fallback is
    // true.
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

std::string PrefsStore::Key(std::string_view prefix, int number) {
    return std::string(prefix) + std::to_string(number);
}

}  // namespace sr
