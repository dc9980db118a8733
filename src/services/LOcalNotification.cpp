/*
 * Claims the shared instance in awake, then rebuilds the whole reminder on each pause or resume:
 * clear, register the channel, fill in the notification, send. Nothing is remembered between
 * calls, so a changed title or content takes effect at the next one.
 */
#include "services/LOcalNotification.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/sdk/LocalNotifications.h"

namespace sr {

void LOcalNotification::awake() {
    if (!instanceNotification)
        instanceNotification = *this;
    else
        world().destroy(*this);
    game_object().dont_destroy_on_load();
}

// The same steps on pause and on resume: the reminder always fires a day after the player
// last left or came back.
void LOcalNotification::on_application_pause(bool) {
    LocalNotifications& notifications = world().service_or_add<LocalNotifications>();
    // Clearing first keeps one reminder pending. A pause at 10:00 and a resume at 10:05 leave only
    // the one for 10:05 tomorrow.
    notifications.cancel_all();

    NotificationChannel channel;
    channel.id = "channel_id";
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = kImportanceHigh;
    channel.can_bypass_dnd = false;
    channel.can_show_badge = false;
    channel.enable_lights = false;
    channel.enable_vibration = false;
    channel.lock_screen_visibility = 0;
    // Registered before sending, because the reminder is sent to this channel by its id; the two
    // strings must match.
    notifications.register_channel(channel);

    Notification reminder;
    reminder.title = title;
    reminder.text = content;
    reminder.small_icon = "icon_0";
    reminder.large_icon = "icon_1";
    reminder.fire_time = notifications.now().add_days(1);
    reminder.repeat_interval_seconds = 24 * 60 * 60;
    notifications.send_notification(reminder, "channel_id");
}

}  // namespace sr
