// What a purchase leaves on disk: the store file, read by a second connection as a restarted
// game would, holds the balance and every ownership key of each purchase together.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "menu/MenuFixture.h"
#include "platform/store/Database.h"
#include "platform/store/KeyValueStore.h"

namespace sr::test {
namespace {

// Gives each test its own directory, named after the seed and the running test. Clearing it first
// keeps a store left by an earlier run from being read as this one's result.
std::string temp_store() {
    auto dir =
        std::filesystem::temp_directory_path() /
        ("skyramp-purchase-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return (dir / "prefs.db").string();
}

class PurchaseOnDiskTest : public MenuFixture {
  protected:
    // The store is registered before a test body runs, so the preferences the test writes go to
    // this file from the start.
    PurchaseOnDiskTest() : path(temp_store()) { world.add_service<KeyValueStore>(path); }
    ~PurchaseOnDiskTest() override {
        std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    }
    // The committed value, read from the file.
    std::optional<std::int64_t> on_disk(const std::string& key) {
        Database db(path);
        auto q = db.prepare("SELECT value FROM prefs WHERE key = ?");
        q.bind(1, std::string_view(key));
        // A key that was never written gives nullopt, which equals no number, so a missing key
        // fails the check instead of passing as 0.
        if (!q.step()) return std::nullopt;
        return q.column_int(0);
    }
    std::string path;
};

// One balance runs through the whole test: 5000, plus 1000 for the welcome, minus 5000 for vehicle
// 2, minus 1000 for driver 2, ends at 0.
TEST_F(PurchaseOnDiskTest, TheWelcomeAndAVehicleAndADriverAreOnDiskTogether) {
    PrefsStore::SetInt(keys::ClaimReward, 0);
    PrefsStore::SetInt(keys::Coins, 5000);
    open_menu(false);
    world.run_for(0.5);
    ASSERT_TRUE(click("ClaimReward"));
    EXPECT_EQ(on_disk("ClaimReward"), 1);
    EXPECT_EQ(on_disk("Coins"), 6000);
    world.run_for(1.0);
    ASSERT_TRUE(click("CloseDaily"));
    world.run_for(0.5);

    ASSERT_TRUE(click("Play"));
    world.run_for(4.4);
    ASSERT_TRUE(click("CSright"));
    world.run_for(0.5);
    ASSERT_TRUE(click("BuyVehicle2"));
    // The file is read as soon as click() returns, so the purchase must be committed by then.
    EXPECT_EQ(on_disk("Coins"), 1000);
    // Two keys record the same vehicle in opposite ways: Car2 counts from 1 and is 0 when owned,
    // Cars1 counts from 0 and is 1 when owned.
    EXPECT_EQ(on_disk("Car2"), 0);
    EXPECT_EQ(on_disk("Cars1"), 1);
    EXPECT_EQ(on_disk("SelectedCar"), 1);

    ASSERT_TRUE(click("GoButton"));
    world.run_for(4.4);
    ASSERT_TRUE(click("CSright"));
    world.run_for(0.5);
    ASSERT_TRUE(click("BuyDriverRIO"));
    EXPECT_EQ(on_disk("Coins"), 0);
    EXPECT_EQ(on_disk("Character2"), 0);
    EXPECT_EQ(on_disk("SelectedCharacter"), 1);
}

}  // namespace
}  // namespace sr::test
