// The command line: arguments are the input split at newlines. Any of them give options or
// an exit code. Inputs naming a screenshot folder are skipped: checking one creates it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // CLI11 prints help and errors; the fuzzer's own output is on stderr.
    if (!freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find("screenshot") != std::string::npos) return 0;
    std::vector<std::string> args{"skyramp"};
    std::size_t at = 0;
    while (at <= text.size() && args.size() < 64) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        args.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    sr::parse_command_line(static_cast<int>(args.size()), argv.data());
    return 0;
}
