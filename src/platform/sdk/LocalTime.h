#pragma once
// A wall-clock date and time in the phone's local time zone, to the second. "Plus one day"
// is calendar arithmetic: 20:00 today becomes 20:00 tomorrow across a clock change too.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sr {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to the month's length
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const LocalTime&) const = default;

    // The system's local time now.
    static LocalTime now();
    LocalTime add_days(int days) const;
    LocalTime add_seconds(std::int64_t seconds) const;
    // "2024-05-01T20:00:00"
    std::string to_string() const;
    static std::optional<LocalTime> parse(std::string_view text);
    bool valid() const;
};

}  // namespace sr
