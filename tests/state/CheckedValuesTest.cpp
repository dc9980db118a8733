// Values read through the key catalogue are kept inside each key's range, and counters added
// to stop at its ends: a hand-edited store cannot push the game outside what it can show.

#include <gtest/gtest.h>

#include <climits>

#include "content/VehicleCatalog.h"
#include "content/LevelLoader.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "state/PrefsStore.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

// Values go in under the raw key name, so nothing trims them on the way in, and the range is
// applied when the catalogue key is read.
TEST(CheckedValuesTest, StoredValuesOutsideAKeysRangeReadAsItsNearestEnd) {
    struct Case {
        IntKey key;
        std::int32_t stored;
        std::int32_t read;
    };
    // Rows sit on both sides of an end where they can: LevelNo runs from 1 to 31, so 31 reads as
    // itself and 32 reads as 31.
    const Case cases[] = {
        {keys::Coins, -1, 0},
        {keys::Coins, 0, 0},
        {keys::Coins, INT_MAX, INT_MAX},
        {keys::LevelNo, INT_MIN, 1},
        {keys::LevelNo, 0, 1},
        {keys::LevelNo, 1, 1},
        {keys::LevelNo, 31, 31},
        {keys::LevelNo, 32, 31},
        {keys::LevelsUnlocked, 0, 1},
        {keys::LevelsUnlocked, -7, 1},
        {keys::LevelsUnlocked, INT_MAX, 31},
        {keys::LevelsUnlockedOnResults, -2, 1},
        {keys::SelectedCar, -1, 0},
        {keys::SelectedCar, 7, 7},
        {keys::SelectedCar, 8, 7},
        {keys::SelectedCharacter, 4, 4},
        {keys::SelectedCharacter, 5, 4},
        {keys::SelectedCharacter, INT_MIN, 0},
        {keys::PlayedLevelsCount, 4, 3},
        {keys::Graphics, 2, 1},
    };
    for (const Case& c : cases) {
        // A World per row gives each row its own store, so no value from an earlier row can be
        // read.
        World world;
        world.service_or_add<KeyValueStore>().set_int(c.key.name, c.stored);
        test::LogCapture log;
        EXPECT_EQ(PrefsStore::GetInt(c.key), c.read) << c.key.name << " = " << c.stored;
        // A warning must appear exactly when the value had to be changed: for LevelNo, 32 gives
        // one and 31 gives none.
        EXPECT_EQ(log.contains(LogLevel::Warning, c.key.name), c.stored != c.read)
            << c.key.name << " = " << c.stored;
        // Reading by name alone applies no range, which shows that the checked read did not write
        // its corrected value back.
        EXPECT_EQ(PrefsStore::GetInt(c.key.name, 0), c.stored) << "the stored value is kept";
    }
}

TEST(CheckedValuesTest, FamiliesAreCheckedAndMissingKeysStillYieldTheirDefault) {
    World world;
    auto& store = world.service_or_add<KeyValueStore>();
    store.set_int("Car3", 5);
    store.set_int("Cars2", -1);
    // The number is appended to the family's prefix, so this reads "Car3", whose 5 is brought down
    // to 1.
    EXPECT_EQ(PrefsStore::GetInt(keys::Car, 3), 1);
    EXPECT_EQ(PrefsStore::GetInt(keys::Cars, 2), 0);
    EXPECT_EQ(PrefsStore::GetInt(keys::Car, 4), 1) << "missing: the default";
    EXPECT_EQ(PrefsStore::GetInt(keys::LevelsUnlockedOnResults), 0)
        << "missing: the results panel's own default, even below the range";
}

TEST(CheckedValuesTest, AWarningIsGivenOncePerKeyAndValue) {
    World world;
    world.service_or_add<KeyValueStore>().set_int("SelectedCar", 40);
    test::LogCapture log;
    // The results are ignored; five reads of the same bad value must leave a single line in the
    // log.
    for (int i = 0; i < 5; ++i) PrefsStore::GetInt(keys::SelectedCar);
    EXPECT_EQ(log.count("\"SelectedCar\" holds 40"), 1);
}

TEST(CheckedValuesTest, CoinsAddedStopAtTheEndsOfTheRange) {
    struct Case {
        std::int32_t balance;
        std::int32_t added;
        std::int32_t after;
    };
    // A plain int sum of INT_MAX - 500 and 501 would overflow. At the other end, 10 - 20 stops at
    // 0, the lowest value Coins may have.
    const Case cases[] = {
        {INT_MAX - 500, 499, INT_MAX - 1},
        {INT_MAX - 500, 500, INT_MAX},
        {INT_MAX - 500, 501, INT_MAX},
        {INT_MAX, 1000, INT_MAX},
        {10, -20, 0},
        {0, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        World world;
        PrefsStore::SetInt(keys::Coins, c.balance);
        EXPECT_EQ(PrefsStore::AddInt(keys::Coins, c.added), c.after) << c.balance << "+" << c.added;
        EXPECT_EQ(PrefsStore::GetInt(keys::Coins.name, -1), c.after);
    }
    // saturating_add knows only the ends of the integer type, not a key's range, so -3 + 2 gives
    // -1 and not 0.
    EXPECT_EQ(saturating_add(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(saturating_add(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(saturating_add(-3, 2), -1);
}

TEST(CheckedValuesTest, TheRangesFollowTheGamesLists) {
    // Selections count from 0, so the highest one is the count less one. LevelNo may go one past
    // the last level.
    EXPECT_EQ(keys::SelectedCar.max + 1, kVehicleCount);
    EXPECT_EQ(keys::SelectedCharacter.max + 1, kDriverCount);
    EXPECT_EQ(keys::LevelNo.max, LevelLoader::kLevelCount + 1);
}

}  // namespace
}  // namespace sr
