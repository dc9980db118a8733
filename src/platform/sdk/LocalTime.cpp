/*
 * Does calendar arithmetic by turning a date into a count of days since 1970-01-01, adding plain
 * seconds and turning the count back. Only now() consults the time zone, so a computed day is
 * 86400 seconds long. Text comes in through parse(), which returns a value only when valid()
 * accepts it.
 */
#include "platform/sdk/LocalTime.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace sr {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so a leap day falls last: 1970-01-01 becomes year 1969, era 4,
    // doy 306 and doe 135080, and 584388 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    // Rounds down, so z = -1 gives era -1 and doe 146096 rather than a negative doe, which
    // unsigned cannot hold.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

int days_in_month(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

}  // namespace

LocalTime LocalTime::now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // A leap second can read as 60, which valid() would refuse.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
            tm.tm_hour,        tm.tm_min,     tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

bool LocalTime::valid() const {
    // The month is tested first because days_in_month() indexes its table with it.
    return month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month) &&
           hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

LocalTime LocalTime::add_seconds(std::int64_t seconds) const {
    std::int64_t total =
        days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
        hour * 3600 + minute * 60 + second + seconds;
    // Rounds down for times before 1970: a total of -1 gives day -1 and rest 86399, which is
    // 1969-12-31 at 23:59:59.
    std::int64_t days = total >= 0 ? total / 86400 : (total - 86399) / 86400;
    std::int64_t rest = total - days * 86400;
    LocalTime out;
    civil_from_days(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

LocalTime LocalTime::add_days(int days) const {
    // Widened before multiplying, since 24856 days of seconds already overflow a 32-bit int.
    return add_seconds(static_cast<std::int64_t>(days) * 86400);
}

std::string LocalTime::to_string() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return buf;
}

std::optional<LocalTime> LocalTime::parse(std::string_view s) {
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' ||
        s[16] != ':')
        return std::nullopt;
    auto field = [&](std::size_t at, std::size_t len, int& out) {
        // from_chars succeeds on a leading number alone, so the end check is what refuses a field
        // like "1x".
        auto [end, ec] = std::from_chars(s.data() + at, s.data() + at + len, out);
        return ec == std::errc() && end == s.data() + at + len;
    };
    LocalTime t;
    if (!field(0, 4, t.year) || !field(5, 2, t.month) || !field(8, 2, t.day) ||
        !field(11, 2, t.hour) || !field(14, 2, t.minute) || !field(17, 2, t.second))
        return std::nullopt;
    if (!t.valid()) return std::nullopt;
    return t;
}

}  // namespace sr
