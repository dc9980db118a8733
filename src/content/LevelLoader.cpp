/*
 * Turns the level file into a list of LevelData in which each field has been checked. load_file
 * collects the bytes, parse turns them into JSON while refusing duplicate keys and deep nesting,
 * and read_level converts one list entry at a time with the help of the small typed readers. The
 * first fault ends the whole load: the helpers hand it to Where, whose fail throws and does not
 * return. The levels in use sit in one static list, which use() replaces and levels() fills from
 * the shipped file when it is empty.
 */
#include "content/LevelLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>

#include "platform/core/ContentFault.h"
#include "track/TrackGenerator.h"

namespace sr {

namespace {

using Json = nlohmann::json;

// Builds the "file: level n: field: problem" messages.
struct Where {
    // Held by reference, so the file name must outlive each Where made from it; parse's own
    // argument does.
    const std::string& file;
    int level = 0;  // 0: not inside a level yet
    // Empty parts are left out. File "levels.json", level 7, field "sky" and problem "missing"
    // give "levels.json: level 7: sky: missing"; with level 0 and no field only the file name and
    // the problem remain.
    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        std::string m = file + ": ";
        if (level > 0) m += "level " + std::to_string(level) + ": ";
        if (!field.empty()) m += field + ": ";
        throw LevelDataError(m + problem);
    }
};

// A misspelt key would silently leave its field at the default: every key must be known.
void only_keys(const Json& obj, std::initializer_list<std::string_view> known,
               const std::string& field, const Where& at) {
    for (const auto& [key, value] : obj.items()) {
        (void)value;
        if (std::find(known.begin(), known.end(), key) == known.end())
            at.fail(field, "unknown key \"" + key.substr(0, 40) + "\"");
    }
}

// The result points into obj, so it is good only as long as the parsed document is. Since fail
// does not return, the iterator is valid when it is dereferenced.
const Json& member(const Json& obj, const char* name, const Where& at) {
    auto it = obj.find(name);
    if (it == obj.end()) at.fail(name, "missing");
    return *it;
}

// Both bounds are inclusive, and hi must not be negative because it is compared as an unsigned
// value below. A number written as 3.0 counts as a fraction to the parser and is refused.
long long integer(const Json& v, const std::string& field, long long lo, long long hi,
                  const Where& at) {
    if (!v.is_number_integer()) at.fail(field, "must be a whole number");
    const std::string range = ", must be " + std::to_string(lo) + " to " + std::to_string(hi);
    // Values above the signed range must be caught before the signed read: 18446744073709551615
    // would come out of it as -1 and be reported as such.
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi))
        at.fail(field, "is " + std::to_string(v.get<unsigned long long>()) + range);
    long long n = v.get<long long>();
    if (n < lo || n > hi) at.fail(field, "is " + std::to_string(n) + range);
    return n;
}

float number(const Json& v, const std::string& field, double lo, double hi, const Where& at) {
    if (!v.is_number()) at.fail(field, "must be a number");
    double d = v.get<double>();
    // The range is tested in double, before narrowing to float. NaN compares false with both
    // bounds, so it needs the separate finite test.
    if (!std::isfinite(d) || d < lo || d > hi) {
        std::ostringstream s;
        s << "is " << d << ", must be " << lo << " to " << hi;
        at.fail(field, s.str());
    }
    return static_cast<float>(d);
}

const std::string& text(const Json& v, const std::string& field, const Where& at) {
    if (!v.is_string()) at.fail(field, "must be a string");
    return v.get_ref<const std::string&>();
}

// Entries are piece numbers counted from 1, and the position picks the limit: the first is held
// against the starts, the last against the ends, the rest against the middles. With one start,
// five middles and one end, the entries 1, 5, 1 pass, while 1, 6, 1 fail at entry 2.
void check_order(const std::string& order, const PieceCounts& counts, const Where& at) {
    if (order.size() > 4096) at.fail("order", "longer than 4096 characters");
    std::vector<std::string> entries = TrackGenerator::split_order(order);
    // With two entries or more the first and the last are different ones. read_level relies on
    // this too: its last piece index is then at least 1.
    if (entries.size() < 2) at.fail("order", "needs a start and an end entry");
    const int n = static_cast<int>(entries.size());
    for (int i = 0; i < n; ++i) {
        int value = 0;
        // The track generator's fault knows neither file nor level, so it is replaced by one that
        // names both and the entry's position.
        try {
            value = TrackGenerator::read_entry(entries[static_cast<std::size_t>(i)]);
        } catch (const ContentFault&) {
            at.fail("order", "entry " + std::to_string(i + 1) + " \"" +
                                 entries[static_cast<std::size_t>(i)] + "\" is not a number");
        }
        const char* kind = i == 0 ? "start" : i == n - 1 ? "end" : "middle";
        int limit = i == 0 ? counts.starts : i == n - 1 ? counts.ends : counts.middles;
        if (value < 1 || value > limit)
            at.fail("order", "entry " + std::to_string(i + 1) + " is " + std::to_string(value) +
                                 ", there are " + std::to_string(limit) + " " + kind + " pieces");
    }
}

// Walks the enum by number, which needs the kinds to run without gaps from 0 and StreetLight to
// stay the last; a kind added after it would not be found by name.
std::optional<ItemKind> kind_named(const std::string& name) {
    for (int k = 0; k <= static_cast<int>(ItemKind::StreetLight); ++k)
        if (name == item_kind_name(static_cast<ItemKind>(k))) return static_cast<ItemKind>(k);
    return std::nullopt;
}

// Expects pieces to be the number of entries in an order that has already been checked. Piece
// indices count from 0, unlike the entries of the order: five entries allow 0 to 4.
LevelItem read_item(const Json& j, int index, int pieces, const Where& at) {
    const std::string field = "items[" + std::to_string(index) + "]";
    if (!j.is_object()) at.fail(field, "must be an object");
    only_keys(j, {"type", "piece", "at", "value"}, field, at);
    LevelItem item;
    const std::string& type = text(member(j, "type", at), field + ".type", at);
    auto kind = kind_named(type);
    if (!kind) at.fail(field + ".type", "unknown item \"" + type.substr(0, 40) + "\"");
    item.kind = *kind;
    item.piece =
        static_cast<int>(integer(member(j, "piece", at), field + ".piece", 0, pieces - 1, at));
    // Position and value are optional; without them the item keeps the defaults LevelItem gives
    // it.
    if (auto it = j.find("at"); it != j.end()) {
        if (!it->is_array() || it->size() != 3) at.fail(field + ".at", "must be [x, y, z]");
        item.at = {number((*it)[0], field + ".at", -200, 200, at),
                   number((*it)[1], field + ".at", -200, 200, at),
                   number((*it)[2], field + ".at", -200, 200, at)};
    }
    if (auto it = j.find("value"); it != j.end())
        item.value = number(*it, field + ".value", 0, 600, at);
    return item;
}

// Takes its Where by value, so the level number set here does not leak into the messages for the
// next entry.
LevelData read_level(const Json& j, int expected, const PieceCounts& counts, Where at) {
    // Until the entry's own number has been read and matched, faults name its place in the list
    // instead: the seventh entry is "levels[6]".
    at.level = 0;
    const std::string field = "levels[" + std::to_string(expected - 1) + "]";
    if (!j.is_object()) at.fail(field, "must be an object");
    LevelData d;
    d.level = static_cast<int>(integer(member(j, "level", at), field + ".level", 1, 30, at));
    // Together with the fixed list length this rules out missing, repeated and swapped levels, so
    // a level's index is its number less one.
    if (d.level != expected)
        at.fail(field + ".level", "is " + std::to_string(d.level) + ", expected " +
                                      std::to_string(expected) + " (levels in order)");
    at.level = d.level;
    only_keys(j,
              {"level", "mode", "order", "segmentsbeforeEachCheckpoint", "clock", "enemies", "sky",
               "items", "medals"},
              "", at);
    d.mode = text(member(j, "mode", at), "mode", at);
    // The mode follows from the level number; the file repeats it and must agree.
    if (d.mode != mode_of_level(d.level))
        at.fail("mode",
                "is \"" + d.mode.substr(0, 40) + "\", must be \"" + mode_of_level(d.level) + "\"");
    d.order = text(member(j, "order", at), "order", at);
    // Must come before the pieces are counted below, since the item checks build on a valid order.
    check_order(d.order, counts, at);
    d.segmentsbeforeEachCheckpoint = static_cast<int>(integer(
        member(j, "segmentsbeforeEachCheckpoint", at), "segmentsbeforeEachCheckpoint", 0, 50, at));
    // The key is required even for a level without a clock, which says null. A forgotten clock is
    // thus an error, not an untimed level.
    const Json& clock = member(j, "clock", at);
    if (!clock.is_null()) d.clock = number(clock, "clock", 30, 1800, at);
    d.enemies = static_cast<int>(integer(member(j, "enemies", at), "enemies", 0, 50, at));
    const std::string& sky = text(member(j, "sky", at), "sky", at);
    if (sky == "day")
        d.sky = Sky::Day;
    else if (sky == "dusk")
        d.sky = Sky::Dusk;
    else if (sky == "night")
        d.sky = Sky::Night;
    else
        at.fail("sky", "is \"" + sky.substr(0, 40) + "\", must be day, dusk or night");
    // Medals may be left out as a whole, but once present all three are needed.
    if (auto it = j.find("medals"); it != j.end()) {
        if (!it->is_object()) at.fail("medals", "must be an object");
        only_keys(*it, {"gold", "silver", "bronze"}, "medals", at);
        LevelMedals m;
        m.gold = number(member(*it, "gold", at), "medals.gold", 1, 1800, at);
        m.silver = number(member(*it, "silver", at), "medals.silver", 1, 1800, at);
        m.bronze = number(member(*it, "bronze", at), "medals.bronze", 1, 1800, at);
        // The figures may be equal: 60, 60, 90 passes, while 90, 60, 120 does not.
        if (!(m.gold <= m.silver && m.silver <= m.bronze))
            at.fail("medals", "must be gold <= silver <= bronze");
        d.medals = m;
    }
    // One piece is counted per order entry; item piece numbers are checked against this total.
    const int pieces = static_cast<int>(TrackGenerator::split_order(d.order).size());
    if (auto it = j.find("items"); it != j.end()) {
        if (!it->is_array()) at.fail("items", "must be a list");
        if (it->size() > 200) at.fail("items", "more than 200 items");
        for (std::size_t i = 0; i < it->size(); ++i)
            d.items.push_back(read_item((*it)[i], static_cast<int>(i), pieces, at));
    }
    // These rules concern the list as a whole or the last piece, so they run in a second pass once
    // the items have been read.
    int enemy_items = 0, planes = 0, helicopters = 0;
    const int last_piece = pieces - 1;
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const LevelItem& item = d.items[i];
        const std::string field = "items[" + std::to_string(i) + "]";
        enemy_items += item.kind == ItemKind::Enemy;
        // The helicopter brings the vehicle in over the start piece; the plane's briefing
        // comes before its runway, which takes the end piece.
        if (item.kind == ItemKind::Helicopter && item.piece != 0)
            at.fail(field + ".piece", "a helicopter flies in over the start piece: must be 0");
        // An order of two entries has no piece between, so such a level cannot hold a plane: 0 is
        // the start and 1 the end.
        if (item.kind == ItemKind::Plane && (item.piece == 0 || item.piece == last_piece))
            at.fail(field + ".piece",
                    "a plane's briefing stands between the start and the end piece");
        // The && raises a counter only for an item of its own kind, so the fault falls on the
        // second helicopter or plane.
        if ((item.kind == ItemKind::Helicopter && ++helicopters > 1) ||
            (item.kind == ItemKind::Plane && ++planes > 1))
            at.fail(field + ".type", std::string("a level has one ") + item_kind_name(item.kind));
    }
    // Only Enemy items count, not Attackers. Placing more than the total is allowed: with five
    // enemy items a total of 3 passes and 6 fails.
    if (d.enemies > enemy_items)
        at.fail("enemies", "is " + std::to_string(d.enemies) + ", but the level places only " +
                               std::to_string(enemy_items) + " enemy items");
    return d;
}

// The one shared list, built on the first call. Empty means that nothing has been loaded or handed
// in yet.
std::vector<LevelData>& active() {
    static std::vector<LevelData> levels;
    return levels;
}

}  // namespace

std::string LevelLoader::default_path() {
    return std::string(SKYRAMP_ASSET_DIR) + "/levels.json";
}

// Checks the size itself because callers may hand in text that did not come through load_file.
std::vector<LevelData> LevelLoader::parse(const std::string& content, const std::string& file,
                                          const PieceCounts& counts) {
    Where at{file};
    if (content.size() > kMaxFileBytes) at.fail("", "larger than 1 MB");
    Json root;
    // The keys of each open object, to refuse a duplicate (the parser keeps the last one).
    std::vector<std::vector<std::string>> open_keys;
    int levels_started = 0;  // level objects sit at depth 2: root, "levels", level
    // Faults thrown inside the callback are LevelDataErrors, not JSON exceptions, so they pass the
    // catch below unchanged.
    try {
        // Level data is shallow; a deeper file is refused before it can exhaust the stack.
        root = Json::parse(content, [&](int depth, Json::parse_event_t event, Json& parsed) {
            if (depth > 8) at.fail("", "nested deeper than 8 levels");
            using E = Json::parse_event_t;
            if (event == E::object_start) {
                open_keys.emplace_back();
                if (depth == 2) ++levels_started;
            } else if (event == E::object_end && !open_keys.empty()) {
                open_keys.pop_back();
            } else if (event == E::key && !open_keys.empty()) {
                const std::string& key = parsed.get_ref<const std::string&>();
                auto& seen = open_keys.back();
                if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
                    // A level's own keys arrive at depth 3 and those of its items or medals
                    // deeper, so both belong to the level object started last. Its place in the
                    // list stands in for its number, which has not been read yet.
                    Where in_level{file, depth >= 3 ? levels_started : 0};
                    in_level.fail("", "duplicate key \"" + key.substr(0, 40) + "\"");
                }
                seen.push_back(key);
            }
            // True keeps the value; false would drop it from the result.
            return true;
        });
    } catch (const Json::exception& e) {
        at.fail("", std::string("not valid JSON (") + e.what() + ")");
    }
    if (!root.is_object()) at.fail("", "must be an object with a \"levels\" list");
    only_keys(root, {"levels"}, "", at);
    const Json& list = member(root, "levels", at);
    if (!list.is_array()) at.fail("levels", "must be a list");
    if (list.size() != kLevelCount)
        at.fail("levels", "has " + std::to_string(list.size()) + " levels, must have 30");
    std::vector<LevelData> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(read_level(list[i], static_cast<int>(i) + 1, counts, at));
    return out;
}

std::vector<LevelData> LevelLoader::load_file(const std::string& path, const PieceCounts& counts) {
    std::error_code ec;
    // Some systems open a folder like a file and fail only on reading, so it is refused by name
    // first. The error code overload keeps the test itself from throwing.
    if (std::filesystem::is_directory(path, ec)) throw LevelDataError(path + ": is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LevelDataError(path + ": cannot be read");
    std::string content;
    char buf[65536];
    // The last block is usually short: read then reports failure although bytes arrived, and
    // gcount keeps them. A file of 100000 bytes comes as 65536 and 34464, and the next read yields
    // 0 and ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        content.append(buf, static_cast<std::size_t>(in.gcount()));
        // Tested per block, so an oversized file costs at most one buffer beyond the limit.
        if (content.size() > kMaxFileBytes) throw LevelDataError(path + ": larger than 1 MB");
    }
    return parse(content, path, counts);
}

// References obtained earlier from level() or levels() do not survive this call. An empty list
// brings the shipped file back on the next request.
void LevelLoader::use(std::vector<LevelData> levels) {
    active() = std::move(levels);
}

const LevelData& LevelLoader::level(int n) {
    return at(levels(), n - 1, "levels");
}

}  // namespace sr

#include "content/TrackPieces.h"

namespace sr {

// The list is assigned only after load_file has returned, so a failed load leaves it empty and the
// next call tries again.
const std::vector<LevelData>& LevelLoader::levels() {
    if (active().empty()) active() = load_file(default_path(), track_piece_counts());
    return active();
}

}  // namespace sr
