/*
 * Covers scheduling of local notifications through to the database that keeps them between runs. A
 * channel has to be registered before a notification can be sent to it; sending returns a positive
 * id, or -1 when refused, and pending() lists what is still to come according to the injected
 * clock. The tests reopen the same store file to act out later runs of the game, and compare whole
 * channels and notifications, so a property lost on the way through storage shows. The calendar
 * arithmetic behind the fire times is tested at the end.
 */
#include <gtest/gtest.h>

#include "platform/sdk/LocalNotifications.h"
#include "platform/store/KeyValueStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace sr {
namespace {

// Sets few properties on purpose: the other flags and the vibration pattern keep their defaults,
// which lets the update test see that a second registration clears them.
NotificationChannel reminder_channel() {
    NotificationChannel c;
    c.id = "channel_id";
    c.name = "Default Channel";
    c.description = "Generic notifications";
    c.importance = kImportanceHigh;
    c.lock_screen_visibility = 0;
    return c;
}

Notification reminder(LocalTime fire) {
    Notification n;
    n.title = "notification title";
    n.text = "notification content";
    n.small_icon = "icon_0";
    n.large_icon = "icon_1";
    n.fire_time = fire;
    // Repeats daily, so it remains pending after firing; the one-shot test removes the interval.
    n.repeat_interval_seconds = 24 * 60 * 60;
    return n;
}

// The daily reminder's pattern: cancel, register, send one day ahead.
void schedule(LocalNotifications& n) {
    // Cancelling first keeps one reminder however often the game runs this. Registering must come
    // before sending, because a notification for an unknown channel is refused.
    n.cancel_all();
    n.register_channel(reminder_channel());
    n.send_notification(reminder(n.now().add_days(1)), "channel_id");
}

TEST(LocalNotificationsTest, TheReminderIsPersistedAndReplaced) {
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
    LocalTime evening{2024, 5, 1, 20, 0, 0};
    {
        // Each block is one run of the game: the store is opened on the same path and closed with
        // its world before the next block begins.
        World world;
        world.add_service<KeyValueStore>(path);
        auto& n = world.add_service<LocalNotifications>();
        n.set_clock([&] { return evening; });
        schedule(n);
    }
    {
        // A later run sees it.
        World world;
        auto& store = world.add_service<KeyValueStore>(path);
        LocalNotifications n(store);
        // Twelve hours before the reminder sent in the first run is due, so it is still pending.
        // Scheduling again from here moves it from 20:00 on 2 May to 08:00 on 3 May.
        n.set_clock([] { return LocalTime{2024, 5, 2, 8, 0, 0}; });
        auto pending = n.pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].channel_id, "channel_id");
        EXPECT_EQ(pending[0].notification, reminder(LocalTime{2024, 5, 2, 20, 0, 0}));
        auto channel = n.channel("channel_id");
        ASSERT_TRUE(channel);
        EXPECT_EQ(*channel, reminder_channel());

        // Returning in the morning replaces it.
        schedule(n);
        pending = n.pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].notification.fire_time, (LocalTime{2024, 5, 3, 8, 0, 0}));
    }
    {
        World world;
        auto& store = world.add_service<KeyValueStore>(path);
        // Queries the table itself, so a leftover row that pending() filters out would be counted
        // too. Fire times are stored as fixed-width ISO text, which sorts by time, so min() gives
        // the earliest.
        auto st = store.database().prepare("SELECT count(*), min(fire_time) FROM notifications");
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.column_int(0), 1) << "read straight from the table";
        EXPECT_EQ(st.column_text(1), "2024-05-03T08:00:00");
    }
}

TEST(LocalNotificationsTest, ChannelsAreUpdatedInPlaceAndKeepEveryProperty) {
    World world;
    LocalNotifications n;
    NotificationChannel c = reminder_channel();
    // Properties are moved off the plain channel's values so that a column missing from the save
    // or load is noticed.
    c.can_bypass_dnd = c.can_show_badge = c.enable_lights = c.enable_vibration = true;
    c.lock_screen_visibility = -1;
    c.vibration_pattern = {0, 250, 100, 250};
    n.register_channel(c);
    EXPECT_EQ(n.channel("channel_id"), c);
    // The same id overwrites the whole channel and merges nothing: flags go back to off and the
    // pattern becomes empty.
    n.register_channel(reminder_channel());
    EXPECT_EQ(n.channel("channel_id"), reminder_channel());
    EXPECT_FALSE(n.channel("other"));
}

TEST(LocalNotificationsTest, RefusesWhatCannotBeScheduled) {
    World world;
    LocalNotifications n;
    n.register_channel(reminder_channel());
    test::LogCapture log;
    // Three reasons for a refusal follow: an unknown channel, a date that does not exist (30
    // February) and a repeat interval of zero. Each returns -1, and the empty list at the end
    // shows that nothing was stored.
    EXPECT_EQ(n.send_notification(reminder({2024, 5, 2, 20, 0, 0}), "no_such_channel"), -1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "no channel \"no_such_channel\""));
    EXPECT_EQ(n.send_notification(reminder({2024, 2, 30, 20, 0, 0}), "channel_id"), -1);
    Notification every_zero = reminder({2024, 5, 2, 20, 0, 0});
    every_zero.repeat_interval_seconds = 0;
    EXPECT_EQ(n.send_notification(every_zero, "channel_id"), -1);
    EXPECT_TRUE(n.pending().empty());
}

TEST(LocalNotificationsTest, AOneShotNotificationStopsBeingPendingOnceItFired) {
    World world;
    LocalNotifications n;
    LocalTime now{2024, 5, 1, 20, 0, 0};
    n.set_clock([&] { return now; });
    n.register_channel(reminder_channel());
    Notification once = reminder(now.add_seconds(60));
    // An absent interval means the notification fires once, unlike an interval of 0, which is
    // refused.
    once.repeat_interval_seconds.reset();
    std::int64_t once_id = n.send_notification(once, "channel_id");
    std::int64_t daily_id = n.send_notification(reminder(now.add_seconds(60)), "channel_id");
    ASSERT_GT(once_id, 0);
    ASSERT_GT(daily_id, once_id);
    EXPECT_EQ(n.pending().size(), 2u);
    // One second past the shared fire time of both. The one-shot drops out of the list by the
    // clock alone, without being cancelled.
    now = now.add_seconds(61);
    auto pending = n.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, daily_id) << "the repeating one stays";
}

TEST(LocalNotificationsTest, TextIsDataNotSql) {
    World world;
    LocalNotifications n;
    n.register_channel(reminder_channel());
    Notification hostile = reminder({2030, 1, 1, 0, 0, 0});
    // Spliced into an INSERT statement, this title would close the value list and empty the table.
    // The notification coming back unchanged shows that the text is stored as a value.
    hostile.title = "x'); DELETE FROM notifications; --";
    hostile.text = "line\nbreak \"quoted\"";
    ASSERT_GT(n.send_notification(hostile, "channel_id"), 0);
    auto pending = n.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].notification, hostile);
}

TEST(LocalTimeTest, CalendarArithmetic) {
    struct Case {
        LocalTime from;
        std::int64_t seconds;
        LocalTime to;
    };
    // Chosen for the edges of the calendar: 29 February exists in 2024 but not in 2023, one second
    // crosses into a new year, and negative amounts step back over a month end and to before 1970.
    const Case cases[] = {
        {{2024, 5, 1, 20, 0, 0}, 86400, {2024, 5, 2, 20, 0, 0}},
        {{2024, 2, 28, 23, 30, 0}, 86400, {2024, 2, 29, 23, 30, 0}},
        {{2023, 2, 28, 23, 30, 0}, 86400, {2023, 3, 1, 23, 30, 0}},
        {{2024, 12, 31, 23, 59, 59}, 1, {2025, 1, 1, 0, 0, 0}},
        {{2024, 3, 1, 0, 0, 0}, -1, {2024, 2, 29, 23, 59, 59}},
        {{1970, 1, 1, 0, 0, 0}, -86400, {1969, 12, 31, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.from.add_seconds(c.seconds), c.to) << c.from.to_string();
        EXPECT_EQ(LocalTime::parse(c.to.to_string()), c.to);
    }
    EXPECT_EQ((LocalTime{2024, 10, 27, 20, 0, 0}.add_days(1)), (LocalTime{2024, 10, 28, 20, 0, 0}))
        << "a day later is the same wall-clock time";
    // The format is strict: a real date, a T as separator, two digits per field, hours up to 23
    // and no stray letters. Anything else gives an empty result instead of an exception.
    for (const char* bad : {"", "2024-02-30T00:00:00", "2024-05-01 20:00:00", "2024-05-01T24:00:00",
                            "2024-5-1T20:00:00", "2024-05-01T20:00:0x"})
        EXPECT_FALSE(LocalTime::parse(bad)) << bad;
    EXPECT_TRUE(LocalTime::now().valid());
}

}  // namespace
}  // namespace sr
