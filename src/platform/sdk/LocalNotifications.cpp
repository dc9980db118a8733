/*
 * Keeps notification channels and scheduled notifications in two tables of the key-value store's
 * database. A channel has to be registered before send_notification() accepts a notification for
 * it. pending() lists what is still to come and, on the way, deletes what has already fired. The
 * operations reach the tables through database(), which creates them if needed. They catch and log
 * store errors, so a caller learns of a failure from the result, if at all, and not from a
 * StoreError.
 */
#include "platform/sdk/LocalNotifications.h"

#include <charconv>

#include "platform/core/Log.h"
#include "platform/store/Database.h"
#include "platform/store/KeyValueStore.h"

namespace sr {

namespace {

// {0, 250, 100} becomes "0,250,100", and an empty pattern becomes an empty text; split_pattern()
// reverses both.
std::string join_pattern(const std::vector<std::int64_t>& pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(pattern[i]);
    }
    return out;
}

std::vector<std::int64_t> split_pattern(std::string_view text) {
    std::vector<std::int64_t> out;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        std::int64_t v = 0;
        // An item that is no number leaves v at 0 and is still added, so the entries after it keep
        // their positions.
        std::from_chars(item.data(), item.data() + item.size(), v);
        out.push_back(v);
        // The last item has no comma behind it. Going on would wrap npos + 1 to 0, remove nothing
        // and loop without end.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

std::int64_t flag(bool b) {
    return b ? 1 : 0;
}

}  // namespace

Database& LocalNotifications::database() {
    // A store given to this object wins; otherwise the current world's store is used, and added if
    // the world has none.
    KeyValueStore& store = store_ ? *store_ : World::current().service_or_add<KeyValueStore>();
    Database& db = store.database();
    // Cheap, and safe against a store that was swapped for another since the last call.
    {
        db.exec(
            "CREATE TABLE IF NOT EXISTS notification_channels("
            "id TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL, "
            "importance INTEGER NOT NULL, can_bypass_dnd INTEGER NOT NULL, "
            "can_show_badge INTEGER NOT NULL, enable_lights INTEGER NOT NULL, "
            "enable_vibration INTEGER NOT NULL, lock_screen_visibility INTEGER NOT NULL, "
            "vibration_pattern TEXT NOT NULL)");
        // AUTOINCREMENT keeps SQLite from reusing an id after its row is deleted, so an id handed
        // out earlier does not come to mean another notification. repeat_seconds may be null,
        // which stands for a notification that fires once.
        db.exec(
            "CREATE TABLE IF NOT EXISTS notifications("
            "id INTEGER PRIMARY KEY AUTOINCREMENT, channel_id TEXT NOT NULL, "
            "title TEXT NOT NULL, text TEXT NOT NULL, small_icon TEXT NOT NULL, "
            "large_icon TEXT NOT NULL, fire_time TEXT NOT NULL, repeat_seconds INTEGER, "
            "should_auto_cancel INTEGER NOT NULL, style INTEGER NOT NULL, color TEXT NOT NULL, "
            "number INTEGER NOT NULL, group_key TEXT NOT NULL, sort_key TEXT NOT NULL, "
            "intent_data TEXT NOT NULL)");
    }
    return db;
}

void LocalNotifications::cancel_all() {
    try {
        // Only the notifications go. Channels stay registered, so new notifications can be sent
        // straight away.
        database().exec("DELETE FROM notifications");
        log_debug("notifications: cancelled all");
    } catch (const StoreError& e) {
        log_error("could not cancel the notifications: ", e.what());
    }
}

void LocalNotifications::register_channel(const NotificationChannel& c) {
    if (c.id.empty()) {
        log_error("refused a notification channel without an id");
        return;
    }
    try {
        // Registering a known id again updates its row in place; `excluded` is the row that the
        // insert tried to add. A new channel field needs its place in the column list, the update
        // list, the binds and the select in channel().
        auto st = database().prepare(
            "INSERT INTO notification_channels(id, name, description, importance, "
            "can_bypass_dnd, can_show_badge, enable_lights, enable_vibration, "
            "lock_screen_visibility, vibration_pattern) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
            "?9, ?10) ON CONFLICT(id) DO UPDATE SET name = excluded.name, "
            "description = excluded.description, importance = excluded.importance, "
            "can_bypass_dnd = excluded.can_bypass_dnd, can_show_badge = excluded.can_show_badge, "
            "enable_lights = excluded.enable_lights, enable_vibration = excluded.enable_vibration, "
            "lock_screen_visibility = excluded.lock_screen_visibility, "
            "vibration_pattern = excluded.vibration_pattern");
        st.bind(1, c.id)
            .bind(2, c.name)
            .bind(3, c.description)
            .bind(4, static_cast<std::int64_t>(c.importance))
            .bind(5, flag(c.can_bypass_dnd))
            .bind(6, flag(c.can_show_badge))
            .bind(7, flag(c.enable_lights))
            .bind(8, flag(c.enable_vibration))
            .bind(9, static_cast<std::int64_t>(c.lock_screen_visibility))
            .bind(10, join_pattern(c.vibration_pattern));
        // Binding stores nothing by itself; the row is written by this step.
        st.step();
    } catch (const StoreError& e) {
        log_error("could not register the notification channel \"", c.id, "\": ", e.what());
    }
}

std::optional<NotificationChannel> LocalNotifications::channel(const std::string& id) {
    try {
        auto st = database().prepare(
            "SELECT id, name, description, importance, can_bypass_dnd, can_show_badge, "
            "enable_lights, enable_vibration, lock_screen_visibility, vibration_pattern "
            "FROM notification_channels WHERE id = ?1");
        st.bind(1, id);
        // No row means that the id is not registered. A store error gives the same empty result,
        // but is logged.
        if (!st.step()) return std::nullopt;
        NotificationChannel c;
        // Columns count from 0 while binds count from 1, and these indexes follow the order of the
        // select list.
        c.id = st.column_text(0);
        c.name = st.column_text(1);
        c.description = st.column_text(2);
        c.importance = static_cast<int>(st.column_int(3));
        c.can_bypass_dnd = st.column_int(4) != 0;
        c.can_show_badge = st.column_int(5) != 0;
        c.enable_lights = st.column_int(6) != 0;
        c.enable_vibration = st.column_int(7) != 0;
        c.lock_screen_visibility = static_cast<int>(st.column_int(8));
        c.vibration_pattern = split_pattern(st.column_text(9));
        return c;
    } catch (const StoreError& e) {
        log_error("could not read the notification channel \"", id, "\": ", e.what());
        return std::nullopt;
    }
}

std::int64_t LocalNotifications::send_notification(const Notification& n,
                                                   const std::string& channel_id) {
    // pending() deletes a row whose time it cannot parse, so a bad date is refused before it is
    // stored. A valid time in the past is accepted here, but the next pending() drops it unless it
    // repeats.
    if (!n.fire_time.valid()) {
        log_error("refused the notification \"", n.title, "\": its fire time ",
                  n.fire_time.to_string(), " is not a date");
        return -1;
    }
    // No interval means no repeat. An interval of 0 or less is refused and not taken to mean the
    // same.
    if (n.repeat_interval_seconds && *n.repeat_interval_seconds < 1) {
        log_error("refused the notification \"", n.title, "\": it repeats every ",
                  *n.repeat_interval_seconds, " s");
        return -1;
    }
    // channel() also comes back empty after a store error, so this message can follow a logged
    // read failure.
    if (!channel(channel_id)) {
        log_error("refused the notification \"", n.title, "\": no channel \"", channel_id,
                  "\" is registered");
        return -1;
    }
    try {
        Database& db = database();
        auto st = db.prepare(
            "INSERT INTO notifications(channel_id, title, text, small_icon, large_icon, "
            "fire_time, repeat_seconds, should_auto_cancel, style, color, number, group_key, "
            "sort_key, intent_data) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
            "?13, ?14) RETURNING id");
        st.bind(1, channel_id)
            .bind(2, n.title)
            .bind(3, n.text)
            .bind(4, n.small_icon)
            .bind(5, n.large_icon)
            .bind(6, n.fire_time.to_string());
        // Null and a number are kept apart because pending() tells one-off notifications from
        // repeating ones by this column.
        if (n.repeat_interval_seconds)
            st.bind(7, *n.repeat_interval_seconds);
        else
            st.bind_null(7);
        st.bind(8, flag(n.should_auto_cancel))
            .bind(9, static_cast<std::int64_t>(n.style))
            .bind(10, n.color)
            .bind(11, static_cast<std::int64_t>(n.number))
            .bind(12, n.group)
            .bind(13, n.sort_key)
            .bind(14, n.intent_data);
        // RETURNING makes the insert yield a row that holds the new id. SQLite counts such ids
        // from 1, so they do not clash with the -1 of a failure.
        if (!st.step()) return -1;
        std::int64_t id = st.column_int(0);
        // The id is read before this step because the step leaves the row. Running the statement
        // to its end lets SQLite complete the insert.
        st.step();
        log_debug("notifications: scheduled \"", n.title, "\" for ", n.fire_time.to_string());
        return id;
    } catch (const StoreError& e) {
        log_error("could not schedule the notification \"", n.title, "\": ", e.what());
        return -1;
    }
}

std::vector<PendingNotification> LocalNotifications::pending() {
    std::vector<PendingNotification> out;
    try {
        Database& db = database();
        // Read once, so that the rows are all measured against the same moment.
        const LocalTime now = clock_();
        std::vector<std::int64_t> fired;
        auto st = db.prepare(
            "SELECT id, channel_id, title, text, small_icon, large_icon, fire_time, "
            "repeat_seconds, should_auto_cancel, style, color, number, group_key, sort_key, "
            "intent_data FROM notifications ORDER BY id");
        while (st.step()) {
            PendingNotification p;
            p.id = st.column_int(0);
            p.channel_id = st.column_text(1);
            Notification& n = p.notification;
            n.title = st.column_text(2);
            n.text = st.column_text(3);
            n.small_icon = st.column_text(4);
            n.large_icon = st.column_text(5);
            auto fire = LocalTime::parse(st.column_text(6));
            if (!st.column_is_null(7)) n.repeat_interval_seconds = st.column_int(7);
            // At 10:00, a one-off set for 09:00 counts as delivered, one set for 10:00 is still
            // pending, and a repeating one set for 09:00 stays listed. Its fire time is returned
            // as stored, not moved on to the next repeat. An unreadable time drops the row even if
            // it repeats.
            if (!fire || (!n.repeat_interval_seconds && *fire < now)) {
                fired.push_back(p.id);  // delivered already (or unreadable)
                continue;
            }
            n.fire_time = *fire;
            n.should_auto_cancel = st.column_int(8) != 0;
            n.style = static_cast<int>(st.column_int(9));
            n.color = st.column_text(10);
            n.number = static_cast<int>(st.column_int(11));
            n.group = st.column_text(12);
            n.sort_key = st.column_text(13);
            n.intent_data = st.column_text(14);
            out.push_back(std::move(p));
        }
        // Deleting waits until the read loop is over, so the table does not change while the
        // select walks through it.
        auto drop = db.prepare("DELETE FROM notifications WHERE id = ?1");
        for (std::int64_t id : fired) {
            // SQLite refuses new binds on a statement that has been stepped and not reset. Before
            // the first id the reset has nothing to do.
            drop.reset();
            drop.bind(1, id);
            drop.step();
        }
    } catch (const StoreError& e) {
        log_error("could not read the pending notifications: ", e.what());
    }
    // After an error this holds what was gathered before it: perhaps nothing, or the complete list
    // if just a delete failed.
    return out;
}

}  // namespace sr
