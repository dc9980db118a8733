/*
 * Runs the notification component inside a small World whose first scene creates it and whose
 * second scene does not. The tests pause, resume or load scenes, then read back what the
 * LocalNotifications service holds. Statics are reset before and after each test, so no instance
 * carries over from one World to the next.
 */
#include <gtest/gtest.h>

#include "platform/sdk/LocalNotifications.h"
#include "services/LOcalNotification.h"
#include "state/Statics.h"

namespace sr {
namespace {

class LOcalNotificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_statics();
        notifications = &world.add_service<LocalNotifications>();
        // The lambda reads the fixture's `now` when it is called, so a test moves time forward by
        // assigning that field.
        notifications->set_clock([this] { return now; });
        world.add_scene("Splash", [](World& w, Scene&) {
            auto& n = w.create_object("Notifications").add_component<LOcalNotification>();
            n.title = "Your ramps miss you";
            n.content = "Come back and jump!";
        });
        world.add_scene("Menu", [](World& w, Scene&) { w.create_object("MenuRoot"); });
        world.load_scene(0);
        world.step();
    }
    void TearDown() override { reset_statics(); }

    World world;
    LocalNotifications* notifications = nullptr;
    LocalTime now{2026, 12, 23, 20, 0, 0};
};

TEST_F(LOcalNotificationTest, NothingIsScheduledAtSceneStart) {
    EXPECT_TRUE(notifications->pending().empty());
}

TEST_F(LOcalNotificationTest, LeavingSchedulesTheSameTimeTomorrowAndReturningReplacesIt) {
    world.application_pause(true);
    auto pending = notifications->pending();
    ASSERT_EQ(pending.size(), 1u);
    // `n` points into the local `pending`, so it must not be used once that variable is assigned
    // again below.
    const Notification& n = pending[0].notification;
    EXPECT_EQ(n.fire_time, (LocalTime{2026, 12, 24, 20, 0, 0}));
    // One day, 86400 seconds.
    EXPECT_EQ(n.repeat_interval_seconds, 24 * 60 * 60);
    EXPECT_EQ(n.title, "Your ramps miss you");
    EXPECT_EQ(n.text, "Come back and jump!");
    EXPECT_EQ(n.small_icon, "icon_0");
    EXPECT_EQ(n.large_icon, "icon_1");
    EXPECT_EQ(pending[0].channel_id, "channel_id");

    // Twelve hours on, the resume counts from the new time: 8:00 on the 24th gives 8:00 on the
    // 25th, and the reminder for 20:00 on the 24th is gone.
    now = {2026, 12, 24, 8, 0, 0};
    world.application_pause(false);
    pending = notifications->pending();
    ASSERT_EQ(pending.size(), 1u) << "the resume replaces the reminder";
    EXPECT_EQ(pending[0].notification.fire_time, (LocalTime{2026, 12, 25, 8, 0, 0}));

    auto channel = notifications->channel("channel_id");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->name, "Default Channel");
    EXPECT_EQ(channel->description, "Generic notifications");
    EXPECT_EQ(channel->importance, 4);
    EXPECT_FALSE(channel->can_bypass_dnd || channel->can_show_badge || channel->enable_lights ||
                 channel->enable_vibration);
    EXPECT_EQ(channel->lock_screen_visibility, 0);
    EXPECT_TRUE(channel->vibration_pattern.empty());
}

TEST_F(LOcalNotificationTest, ALaterCopyLosesItsComponentButItsObjectIsKept) {
    LOcalNotification* first = LOcalNotification::instanceNotification.get();
    ASSERT_NE(first, nullptr);
    world.load_scene(0);
    world.step();
    EXPECT_EQ(LOcalNotification::instanceNotification.get(), first);
    EXPECT_EQ(world.find_objects_of_type<LOcalNotification>().size(), 1u);
    // The second scene creates no such object, so those counted below were kept from the two loads
    // of the first scene.
    world.load_scene(1);
    world.step();
    int kept = 0;
    for (GameObject* g : world.kept_scene().roots())
        if (g->name() == "Notifications") ++kept;
    EXPECT_EQ(kept, 2) << "the copy's object survives later loads without its component";
    world.application_pause(true);
    EXPECT_EQ(notifications->pending().size(), 1u);
}

}  // namespace
}  // namespace sr
