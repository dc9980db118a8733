// The notice is up exactly while the store has unsaved progress, names the cause, and leaving
// the app (pause) is one more chance to save.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "state/SaveNotice.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace sr {
namespace {

std::string shown(const SaveNotice& n) {
    return n.label->game_object().active_in_hierarchy() ? n.label->text() : std::string();
}

TEST(SaveNoticeTest, ShowsWhileWritesFailAndPauseSavesWhatIsLeft) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    World world;
    auto& store = world.add_service<KeyValueStore>(path);
    SaveNotice& notice = SaveNotice::add_to(world);
    world.step(2);
    EXPECT_EQ(shown(notice), "");

    test::LogCapture log;
    Database holder(path);
    holder.exec("BEGIN IMMEDIATE");
    store.set_int("Coins", 500);
    world.step(2);
    EXPECT_EQ(shown(notice), "Progress not saved yet: another program is using the saved game");

    holder.exec("COMMIT");
    world.application_pause(true);  // no frame in between: the pause itself saves
    EXPECT_EQ(store.unsaved(), 0u);
    world.step(1);
    EXPECT_EQ(shown(notice), "");
}

}  // namespace
}  // namespace sr
