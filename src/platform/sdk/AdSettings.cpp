/*
 * Turns one line of comma-separated key=value text into a checked AdSettings. parse_ad_settings()
 * walks the text item by item, cuts blanks with trim(), reads values with number() and writes each
 * one over the default already in its field. The first bad item ends the parse with an exception,
 * so a caller gets complete settings or none.
 */
#include "platform/sdk/AdSettings.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace sr {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

double number(std::string_view key, std::string_view text, double lo, double hi) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Text such as "2s" parses as 2 but stops before the s, so the end check refuses it.
    // from_chars also reads "nan" and "inf"; nan would pass both range comparisons, hence the
    // isfinite test.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(v) || v < lo || v > hi) {
        std::string range = hi == 1 ? "from 0 to 1" : "of seconds from 0 to 3600";
        throw std::invalid_argument("ad setting \"" + std::string(key) + "\" must be a number " +
                                    range + " (got \"" + std::string(text) + "\")");
    }
    return v;
}

}  // namespace

AdSettings parse_ad_settings(std::string_view text) {
    AdSettings s;
    constexpr double kLongest = 3600;  // an hour: anything longer is a typo
    unsigned seen = 0;
    text = trim(text);
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view item = trim(text.substr(0, comma));
        // Without a comma the rest is emptied to end the loop; npos + 1 would wrap to 0 and read
        // the same item again.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (item.empty()) throw std::invalid_argument("ad settings hold an empty item");
        std::size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            throw std::invalid_argument("ad setting \"" + std::string(item) +
                                        "\" is not of the form key=value");
        std::string_view key = trim(item.substr(0, eq));
        std::string_view value = trim(item.substr(eq + 1));
        unsigned bit = 0;
        if (key == "fill") {
            s.fill = number(key, value, 0, 1);
            bit = 1;
        } else if (key == "load") {
            s.load = number(key, value, 0, kLongest);
            bit = 2;
        } else if (key == "show") {
            s.show = number(key, value, 0, kLongest);
            bit = 4;
        } else if (key == "video") {
            s.video = number(key, value, 0, kLongest);
            bit = 8;
        } else {
            throw std::invalid_argument("unknown ad setting \"" + std::string(key) +
                                        "\" (known: fill, load, show, video)");
        }
        // Each key owns one bit: after fill and show, seen is 1 | 4 = 5, and a second show finds 4
        // already set.
        if (seen & bit)
            throw std::invalid_argument("ad setting \"" + std::string(key) + "\" is given twice");
        seen |= bit;
    }
    return s;
}

}  // namespace sr
