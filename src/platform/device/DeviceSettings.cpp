/*
 * Turns command-line text into checked device settings, or throws std::invalid_argument saying
 * what is wrong with it.
 */
#include "platform/device/DeviceSettings.h"

#include <charconv>
#include <stdexcept>

namespace sr {

int parse_memory_mb(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "512MB", and ec catches a number too large for
    // int.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1)
        throw std::invalid_argument(
            "device memory must be a whole number of MB, 1 or more (got \"" + std::string(text) +
            "\")");
    return value;
}

std::string parse_screenshot_dir(std::string_view text) {
    if (text.empty()) throw std::invalid_argument("the screenshot folder must not be empty");
    if (text.find('\0') != std::string_view::npos)
        throw std::invalid_argument("the screenshot folder name holds a NUL character");
    return std::string(text);
}

}  // namespace sr
