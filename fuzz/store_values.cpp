// The store's reader: the input is the store file itself. Whatever it holds, opening it gives
// a store (the file set aside when damaged) or a StoreError, and every value read is a
// 32-bit integer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {
const fs::path& folder() {
    static const fs::path f = [] {
        fs::path p = fs::temp_directory_path() / ("skyramp-fuzz-store-" + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    return f;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sr::Log::set_stderr_level(sr::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = folder() / "run";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.db").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        sr::KeyValueStore store(path);
        for (const char* key : {"Coins", "LevelsUnlocked", "LevelNo", "SelectedCar"})
            (void)store.get_int(key, 0);
        store.set_int("Coins", 1);
        store.flush();
    } catch (const sr::StoreError&) {
    }
    return 0;
}
