#pragma once
// What another connection reads from a saved game's file.

#include <string>
#include <string_view>

#include "platform/store/Database.h"

namespace sr::test {

// The key's value as stored in the file, -1 for a missing key.
inline int on_disk(const std::string& path, const char* key) {
    Database db(path);
    auto q = db.prepare("SELECT value FROM prefs WHERE key = ?1");
    q.bind(1, std::string_view(key));
    return q.step() ? static_cast<int>(q.column_int(0)) : -1;
}

}  // namespace sr::test
