// The --script reader: any text gives script lines or a ScriptError naming its line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        sr::ScriptRunner::parse(std::string(reinterpret_cast<const char*>(data), size),
                                "fuzz.txt");
    } catch (const sr::ScriptError&) {
    }
    return 0;
}
