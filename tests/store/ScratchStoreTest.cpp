// The scratch store a replay watched in the game plays in: fresh, nothing of it reaches the
// disk, and putting the store back gives every key (and every write still waiting) back.
#include <gtest/gtest.h>

#include <string>

#include "platform/store/Database.h"
#include "platform/store/KeyValueStore.h"
#include "support/StoreOnDisk.h"
#include "support/TempDir.h"

namespace sr {
namespace {

using test::on_disk;

TEST(ScratchStoreTest, AScratchStoreStartsEmptyWritesNothingAndPutsEverythingBack) {
    test::TempDir dir;
    const std::string path = dir.file("p.db");
    KeyValueStore store(path);
    store.set_int("Coins", 500);
    store.set_int("BestTime1_0", 16100);

    store.use_scratch(true);
    EXPECT_TRUE(store.scratch());
    EXPECT_FALSE(store.has("Coins")) << "as fresh as a new store";
    store.set_int("Coins", 1000);
    store.set_int("TopTime1_0", 15000);
    store.erase("BestTime1_0");
    EXPECT_EQ(store.get_int("Coins", 0), 1000);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.unsaved(), 0u);
    EXPECT_EQ(on_disk(path, "Coins"), 500) << "nothing of the scratch store is saved";
    EXPECT_EQ(on_disk(path, "TopTime1_0"), -1);
    EXPECT_EQ(on_disk(path, "BestTime1_0"), 16100);

    store.use_scratch(true);  // again: no change
    EXPECT_EQ(store.get_int("Coins", 0), 1000);
    store.use_scratch(false);
    EXPECT_FALSE(store.scratch());
    EXPECT_EQ(store.get_int("Coins", 0), 500);
    EXPECT_EQ(store.get_int("BestTime1_0", 0), 16100);
    EXPECT_FALSE(store.has("TopTime1_0"));
    store.set_int("Coins", 600);
    EXPECT_EQ(on_disk(path, "Coins"), 600) << "saving as before";
}

}  // namespace
}  // namespace sr
