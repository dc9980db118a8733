/*
 * Checks the level loader against the shipped level file and against damaged variants of it. The
 * fault cases change a parsed copy of the shipped levels, write it back to text, pass it to
 * LevelLoader::parse and look for a fragment of the fault message, where an empty message stands
 * for acceptance. The last two tests feed random edits and random order strings instead, from
 * fixed seeds so that a failure can be repeated. Piece limits in the messages come from
 * track_piece_counts(), so the expected texts have to change when the piece sets do.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>

#include "content/LevelLoader.h"
#include "content/TrackPieces.h"
#include "platform/core/ContentFault.h"
#include "support/TempDir.h"
#include "track/TrackGenerator.h"

namespace sr {
namespace {

using Json = nlohmann::json;

// A file that cannot be opened gives an empty string here rather than an exception; Json::parse
// then rejects it in the tests that parse the text.
std::string shipped_text() {
    std::ifstream in(LevelLoader::default_path());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only a LevelDataError is turned into text. Other exceptions pass through and fail the calling
// test, so "" means that the text was accepted. The name "levels.json" is just the label that
// messages begin with; no file is opened.
std::string message_for(const std::string& text) {
    try {
        LevelLoader::parse(text, "levels.json", track_piece_counts());
    } catch (const LevelDataError& e) {
        return e.what();
    }
    return "";
}

TEST(LevelLoaderTest, TheShippedFileHoldsThirtyLevelsInThreeModes) {
    auto levels = LevelLoader::load_file(LevelLoader::default_path(), track_piece_counts());
    // An assert, not an expectation: the code below indexes up to levels[29] and must not run on a
    // shorter list.
    ASSERT_EQ(levels.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(levels[i].level, i + 1);
        EXPECT_EQ(levels[i].mode, mode_of_level(i + 1));
    }
    // Literal names at the mode borders, so a mistake shared by the file and mode_of_level() still
    // shows. Index 9 is level 10, the last easy one; index 10 is level 11 and index 20 is level
    // 21, the first of their modes.
    EXPECT_EQ(levels[9].mode, "easymode");
    EXPECT_EQ(levels[10].mode, "Challengingmode");
    EXPECT_EQ(levels[20].mode, "nightmode");
    // Difficulty rises: the last track of each mode is longer than its first.
    auto pieces = [&](int n) { return TrackGenerator::split_order(levels[n - 1].order).size(); };
    // The chain compares the piece counts of levels 1, 10, 20 and 30 only; levels between them are
    // free to be shorter or longer.
    EXPECT_LT(pieces(1), pieces(10));
    EXPECT_LT(pieces(10), pieces(20));
    EXPECT_LT(pieces(20), pieces(30));
    for (int n = 21; n <= 30; ++n) EXPECT_EQ(levels[n - 1].sky, Sky::Night) << n;
}

TEST(LevelLoaderTest, EveryMechanicAppearsInSomeLevel) {
    auto levels = LevelLoader::load_file(LevelLoader::default_path(), track_piece_counts());
    // Collected over all levels together: one use of an item kind anywhere is enough.
    std::set<ItemKind> seen;
    bool no_clock = false, enemies = false;
    for (const LevelData& d : levels) {
        for (const LevelItem& i : d.items) seen.insert(i.kind);
        // Turns true at the first level whose clock tests false, and stays true.
        no_clock |= !d.clock;
        enemies |= d.enemies > 0;
    }
    // Walks the enum values from 0 and stops before StreetLight, so StreetLight and anything
    // declared after it is not required. A kind inserted before it is demanded automatically.
    for (int k = 0; k < static_cast<int>(ItemKind::StreetLight); ++k)
        EXPECT_TRUE(seen.count(static_cast<ItemKind>(k)))
            << item_kind_name(static_cast<ItemKind>(k));
    EXPECT_TRUE(no_clock);
    EXPECT_TRUE(enemies);
}

// Each fault names the file, the level and the field.
TEST(LevelLoaderTest, FaultsNameTheFileTheLevelAndTheField) {
    // Parsed once and never changed; each case below spoils its own copy.
    const Json good = Json::parse(shipped_text());
    // One fault: spoil edits the parsed levels in place, and expected is a fragment of the
    // message, so it can leave out the file name or a tail that depends on the track, such as the
    // highest piece number.
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
        const char* expected;
    };
    // Indexes in the edits count from 0, while messages count levels and order entries from 1 but
    // items from 0. So ["levels"][6] is level 7, and in "1,9,1" the 9 is entry 2. The first entry
    // picks a start piece, the last an end piece and those between a middle piece, each numbered
    // from 1: 9 is past the 8 middles, and 0 is refused too.
    const Case cases[] = {
        {"order entry past the middles", [](Json& j) { j["levels"][6]["order"] = "1,9,1"; },
         "levels.json: level 7: order: entry 2 is 9, there are 8 middle pieces"},
        {"start entry 0", [](Json& j) { j["levels"][0]["order"] = "0,1,1"; },
         "level 1: order: entry 1 is 0"},
        {"end entry past the ends", [](Json& j) { j["levels"][0]["order"] = "1,1,3"; },
         "level 1: order: entry 3 is 3, there are 2 end pieces"},
        {"order not a number", [](Json& j) { j["levels"][1]["order"] = "1,x,1"; },
         "level 2: order: entry 2 \"x\" is not a number"},
        {"order too short", [](Json& j) { j["levels"][1]["order"] = "1"; },
         "level 2: order: needs a start and an end entry"},
        {"entry over 16 bits", [](Json& j) { j["levels"][1]["order"] = "1,70000,1"; },
         "level 2: order: entry 2 \"70000\" is not a number"},
        {"clock too short", [](Json& j) { j["levels"][2]["clock"] = 10; },
         "level 3: clock: is 10, must be 30 to 1800"},
        {"clock a string", [](Json& j) { j["levels"][2]["clock"] = "90"; },
         "level 3: clock: must be a number"},
        {"wrong mode", [](Json& j) { j["levels"][12]["mode"] = "easymode"; },
         "level 13: mode: is \"easymode\", must be \"Challengingmode\""},
        {"missing field", [](Json& j) { j["levels"][4].erase("sky"); }, "level 5: sky: missing"},
        {"unknown sky", [](Json& j) { j["levels"][4]["sky"] = "pink"; },
         "level 5: sky: is \"pink\""},
        {"more enemies than placed", [](Json& j) { j["levels"][0]["enemies"] = 2; },
         "level 1: enemies: is 2, but the level places only 0 enemy items"},
        {"item on a piece past the track",
         [](Json& j) { j["levels"][1]["items"][0]["piece"] = 99; },
         "level 2: items[0].piece: is 99, must be 0 to"},
        {"unknown item", [](Json& j) { j["levels"][1]["items"][0]["type"] = "ufo"; },
         "level 2: items[0].type: unknown item \"ufo\""},
        {"item offset not three numbers",
         [](Json& j) {
             // Two numbers where three are needed. Json::array makes the braces an array whatever
             // they hold; a bare brace list of string-first pairs would become an object.
             j["levels"][1]["items"][0]["at"] = Json::array({1, 2});
         },
         "level 2: items[0].at: must be [x, y, z]"},
        {"levels out of order", [](Json& j) { std::swap(j["levels"][3], j["levels"][4]); },
         "levels.json: levels[3].level: is 5, expected 4"},
        {"29 levels", [](Json& j) { j["levels"].erase(29); },
         "levels.json: levels: has 29 levels, must have 30"},
        {"negative checkpoint spacing",
         [](Json& j) { j["levels"][8]["segmentsbeforeEachCheckpoint"] = -1; },
         "level 9: segmentsbeforeEachCheckpoint: is -1, must be 0 to 50"},
        {"huge unsigned", [](Json& j) { j["levels"][8]["enemies"] = 18446744073709551615ull; },
         "level 9: enemies: is 18446744073709551615, must be 0 to 50"},
        {"fractional count", [](Json& j) { j["levels"][8]["enemies"] = 1.5; },
         "level 9: enemies: must be a whole number"},
        {"helicopter off the start piece",
         [](Json& j) { j["levels"][12]["items"][0]["piece"] = 1; },
         "level 13: items[0].piece: a helicopter flies in over the start piece: must be 0"},
        {"plane briefing on the start piece",
         [](Json& j) { j["levels"][11]["items"][0]["piece"] = 0; },
         "level 12: items[0].piece: a plane's briefing stands between the start and the end"},
        {"plane briefing on the end piece",
         [](Json& j) { j["levels"][11]["items"][0]["piece"] = 11; },
         "level 12: items[0].piece: a plane's briefing stands between the start and the end"},
        {"two planes",
         [](Json& j) { j["levels"][11]["items"].push_back(j["levels"][11]["items"][0]); },
         "level 12: items[1].type: a level has one plane"},
        {"two helicopters",
         [](Json& j) { j["levels"][12]["items"].push_back(j["levels"][12]["items"][0]); },
         "level 13: items[1].type: a level has one helicopter"},
    };
    for (const Case& c : cases) {
        // A fresh copy, so faults do not pile up from case to case.
        Json j = good;
        c.spoil(j);
        // Searches for a fragment instead of comparing whole messages. The second parse, in the
        // failure text, runs only when the check fails.
        EXPECT_NE(message_for(j.dump()).find(c.expected), std::string::npos)
            << c.what << ": got \"" << message_for(j.dump()) << "\"";
    }
    // The control: the unspoiled data passes the same dump and parse, so the refusals above come
    // from the edits and not from the round trip.
    EXPECT_EQ(message_for(good.dump()), "");
    // The plane's briefing may stand on the pieces next to the start and to the end.
    ASSERT_EQ(TrackGenerator::split_order(good["levels"][11]["order"]).size(), 12u);
    // Together with the count of 12 pieces above, this pins what the loop relies on. If level 12
    // is redesigned, the piece numbers here and in the plane cases must follow.
    ASSERT_EQ(good["levels"][11]["items"][0]["type"], "plane");
    // Pieces run from 0, the start, to 11, the end. The cases above refuse 0 and 11, so 1 and 10
    // are the outermost places allowed.
    for (int piece : {1, 10}) {
        Json j = good;
        j["levels"][11]["items"][0]["piece"] = piece;
        EXPECT_EQ(message_for(j.dump()), "") << piece;
    }
}

TEST(LevelLoaderTest, DamagedFilesAreRefusedWithTheirName) {
    EXPECT_NE(message_for("").find("levels.json: not valid JSON"), std::string::npos);
    EXPECT_NE(message_for("{\"levels\": [").find("not valid JSON"), std::string::npos);
    // Valid JSON, but with a list at the top instead of an object.
    EXPECT_NE(message_for("[]").find("must be an object"), std::string::npos);
    // The brackets are never closed, yet the message is about depth: the nesting limit has to be
    // met before the end of the text is.
    EXPECT_NE(message_for(std::string(5000, '[')).find("nested deeper"), std::string::npos);
    // 2 << 20 is 2,097,152 spaces, about twice the limit. Blank text is not valid JSON either, so
    // the size has to be checked first.
    EXPECT_NE(message_for(std::string(2 << 20, ' ')).find("larger than 1 MB"), std::string::npos);
    try {
        // Goes through load_file, so the message must carry the path that was asked for.
        // ADD_FAILURE is reached only if nothing is thrown.
        LevelLoader::load_file("/nonexistent/levels.json", track_piece_counts());
        ADD_FAILURE();
    } catch (const LevelDataError& e) {
        EXPECT_STREQ(e.what(), "/nonexistent/levels.json: cannot be read");
    }
}

// Mutated copies of the shipped file and random order strings: each is either accepted or
// refused with a LevelDataError (or a ContentFault from the order parser), never anything
// else, and never a crash.
TEST(LevelLoaderTest, MutatedFilesNeverCrashTheLoader) {
    const std::string good = shipped_text();
    std::mt19937 rng(20261224);
    // Mostly JSON punctuation and number characters, so that many edits hit structure and values
    // and not just names.
    const char alphabet[] = "{}[],:\"0123456789-+.eE \nabcxyz\\";
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            // Needs a non-empty text, because the remainder by 0 is undefined; the refill at the
            // end of the loop keeps it so.
            const std::size_t at = rng() % text.size();
            switch (rng() % 4) {
                case 0:
                    // sizeof counts the terminating zero of the array, so 1 is taken off to keep
                    // it out of the draw.
                    text[at] = alphabet[rng() % (sizeof alphabet - 1)];
                    break;
                case 1:
                    // Removes 1 to 20 characters; erase stops at the end of the text by itself.
                    text.erase(at, 1 + rng() % 20);
                    break;
                case 2:
                    text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]);
                    break;
                case 3:
                    // Copies 0 to 49 characters from elsewhere in the text, which can double keys,
                    // brackets or whole values. substr returns a separate string, so the source
                    // does not shift during the insert.
                    text.insert(at, text.substr(rng() % text.size(), rng() % 50));
                    break;
            }
            // A single brace is still broken JSON and gives the next edit something to index.
            if (text.empty()) text = "{";
        }
        try {
            LevelLoader::parse(text, "levels.json", track_piece_counts());
        } catch (const LevelDataError& e) {
            ++refused;
            // rfind from position 0 can match only at the start, which makes this a prefix check.
            EXPECT_EQ(std::string(e.what()).rfind("levels.json: ", 0), 0u) << e.what();
        }
    }
    // Shows that the edits do damage: if each text were accepted, the loop would prove nothing
    // about refusals.
    EXPECT_GT(refused, 0);
}

TEST(LevelLoaderTest, RandomOrderStringsParseOrFaultCleanly) {
    std::mt19937 rng(7);
    // The repeated comma makes separators more frequent, so many strings split into several short
    // or empty entries.
    const char alphabet[] = "0123456789,,,-+ \t9x";
    for (int round = 0; round < 20000; ++round) {
        std::string order;
        const int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) order += alphabet[rng() % (sizeof alphabet - 1)];
        for (const std::string& entry : TrackGenerator::split_order(order)) {
            // A ContentFault is a correct answer to a bad entry. A value that is returned has to
            // fit a signed 16-bit number, and any other exception fails the test.
            try {
                int v = TrackGenerator::read_entry(entry);
                EXPECT_GE(v, -32768);
                EXPECT_LE(v, 32767);
            } catch (const ContentFault&) {
            }
        }
        // Empty entries are kept: "" splits into 1 entry and ",," into 3.
        EXPECT_EQ(static_cast<long>(TrackGenerator::split_order(order).size()),
                  std::count(order.begin(), order.end(), ',') + 1);
    }
}

}  // namespace
}  // namespace sr
