#pragma once
// The local notifications package stand-in. Channels and pending notifications live in the
// store's database (tables notification_channels and notifications), so a later run and a
// test can read what was scheduled. A notification without a repeat interval stops being
// pending once its fire time has passed; a repeating one stays until cancelled.
// "Now" comes from a clock that tests can set.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/sdk/LocalTime.h"

namespace sr {

class Database;
class KeyValueStore;

enum NotificationImportance {
    kImportanceNone = 0,
    kImportanceMin = 1,
    kImportanceLow = 2,
    kImportanceDefault = 3,
    kImportanceHigh = 4
};

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = kImportanceDefault;
    bool can_bypass_dnd = false;
    bool can_show_badge = false;
    bool enable_lights = false;
    bool enable_vibration = false;
    int lock_screen_visibility = 0;
    std::vector<std::int64_t> vibration_pattern;  // empty: none

    bool operator==(const NotificationChannel&) const = default;
};

struct Notification {
    std::string title;
    std::string text;
    std::string small_icon;
    std::string large_icon;
    LocalTime fire_time;
    std::optional<std::int64_t> repeat_interval_seconds;
    bool should_auto_cancel = false;
    int style = 0;
    std::string color;  // empty: the system's
    int number = 0;
    std::string group;
    std::string sort_key;
    std::string intent_data;

    bool operator==(const Notification&) const = default;
};

struct PendingNotification {
    std::int64_t id = 0;
    std::string channel_id;
    Notification notification;
};

class LocalNotifications : public Service {
  public:
    using Clock = std::function<LocalTime()>;

    // Uses the store of the current world at each call (made on first use when missing).
    LocalNotifications() = default;
    explicit LocalNotifications(KeyValueStore& store) : store_(&store) {}

    void set_clock(Clock clock) { clock_ = std::move(clock); }
    LocalTime now() const { return clock_(); }

    void cancel_all();
    // Registers or updates the channel.
    void register_channel(const NotificationChannel& channel);
    std::optional<NotificationChannel> channel(const std::string& id);
    // Schedules it; returns its id, or -1 when refused (unknown channel, invalid fire time,
    // a repeat interval under one second), with a logged error.
    std::int64_t send_notification(const Notification& notification, const std::string& channel_id);
    std::vector<PendingNotification> pending();

  private:
    Database& database();

    KeyValueStore* store_ = nullptr;
    Clock clock_ = &LocalTime::now;
};

}  // namespace sr
