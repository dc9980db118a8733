/*
 * Acts as an ad service inside the program: loads succeed or fail by a configured chance after a
 * configured delay, and adverts stay up for a set time. Requests change state at once and write a
 * record of their outcome, but the events they cause are queued. update() moves everything on: it
 * finishes initialisation, settles loads that are due, ends the advert whose time is up, and then
 * calls the subscribed handlers. A full-screen advert therefore needs initialise(), an update, a
 * load, a later update that fills the slot, and then a show. Each format has one slot, and both
 * formats share a single overlay.
 */
#include "platform/sdk/AdMediation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/ContentFault.h"
#include "platform/core/Log.h"
#include "platform/device/Display.h"

namespace sr {

namespace {
// Added to the current time before it is compared with a due time, so a clock that falls short by
// a rounding error still counts as having arrived instead of costing another frame.
constexpr double kClockSlack = 1e-9;

const char* load_op(AdFormat f) {
    return f == AdFormat::Interstitial ? "load_interstitial" : "load_rewarded_video";
}
}  // namespace

const char* to_string(AdEvent event) {
    switch (event) {
        case AdEvent::InitialisationSucceeded:
            return "initialisation_succeeded";
        case AdEvent::InterstitialClosed:
            return "interstitial_closed";
        case AdEvent::InterstitialFailedToLoad:
            return "interstitial_failed_to_load";
        case AdEvent::RewardedVideoCompleted:
            return "rewarded_video_completed";
    }
    // Reached only by a value that is none of the enumerators above.
    return "?";
}

AdMediation::AdMediation(AdSettings settings) : settings_(settings) {}

AdMediation::AdMediation(AdSettings settings, const std::string& log_path)
    : settings_(settings), file_(log_path, "ads log") {}

// Outside a world the clock reads 0, so due times set then count from 0.
double AdMediation::now() const {
    World* w = world_if_added();
    return w ? w->time().unscaled_time : 0.0;
}

// Builds one entry for the debug log, the file if it is open, and records_. Outside a world the
// time and frame keep the defaults of AdRecord. The move into records_ comes last because the two
// outputs before it still read r.
void AdMediation::record(std::string op, std::optional<int> placement, std::string result) {
    AdRecord r;
    if (World* w = world_if_added()) {
        r.t = w->time().unscaled_time;
        r.frame = w->time().frame_count;
    }
    r.op = std::move(op);
    r.placement = placement;
    r.result = std::move(result);
    log_debug("ads: ", r.op, placement ? " " + std::to_string(*placement) : std::string(), " -> ",
              r.result);
    if (file_.is_open()) {
        // The placement starts as null so that every line has the same keys, with or without one.
        // The replace handler in dump() swaps invalid UTF-8 for a replacement character, where the
        // default would throw.
        nlohmann::json line = {{"t", r.t},
                               {"frame", r.frame},
                               {"op", r.op},
                               {"placement", nullptr},
                               {"result", r.result}};
        if (placement) line["placement"] = *placement;
        // Written at once, so a killed run still leaves every request it made.
        file_.write_line(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    records_.push_back(std::move(r));
}

// --- initialisation and events ----------------------------------------------------------

void AdMediation::initialise(bool consent) {
    // A repeated call leaves the consent of the first one in force. Initialisation is only pending
    // after this method; the next update() completes it, and loads asked for before then are
    // refused.
    if (initialised_ || initialise_pending_) {
        record("initialise", std::nullopt, "already_initialised");
        return;
    }
    consent_ = consent;
    initialise_pending_ = true;
    record("initialise", std::nullopt,
           consent ? "requested, consent given" : "requested, no consent");
}

void AdMediation::subscribe(AdEvent event, AdHandlerKey key, Handler handler) {
    // Checked before wrapping: the lambda below is never empty itself, so an empty handler would
    // otherwise go unnoticed until the event fired.
    if (!handler) throw std::invalid_argument("an empty ad event handler");
    add_subscription(event, std::move(key), [h = std::move(handler)](int) { h(); });
}

void AdMediation::subscribe(AdEvent event, AdHandlerKey key, PlacementHandler handler) {
    if (!handler) throw std::invalid_argument("an empty ad event handler");
    if (event == AdEvent::InitialisationSucceeded)
        throw std::invalid_argument("the initialisation event passes no placement");
    add_subscription(event, std::move(key), std::move(handler));
}

// Duplicates are kept, so a key subscribed twice is called twice. The record is written first
// because key.name is moved away below. The handle tells later whether the owner still exists,
// while the raw pointer serves to match keys.
void AdMediation::add_subscription(AdEvent event, AdHandlerKey key, PlacementHandler fn) {
    record("subscribe", std::nullopt, std::string(to_string(event)) + " " + key.name);
    subscriptions_.push_back({event, key.owner ? key.owner->handle() : nullptr, key.owner,
                              std::move(key.name), std::move(fn)});
}

bool AdMediation::unsubscribe(AdEvent event, const AdHandlerKey& key) {
    // Searches from the back and removes only the newest match: with A, B, A subscribed, removing
    // A leaves A, B.
    for (auto it = subscriptions_.rbegin(); it != subscriptions_.rend(); ++it) {
        if (it->event == event && it->owner_id == key.owner && it->name == key.name) {
            // A reverse iterator's base() is one past its element, so stepping on first gives the
            // forward iterator to the match itself.
            subscriptions_.erase(std::next(it).base());
            record("unsubscribe", std::nullopt, std::string(to_string(event)) + " " + key.name);
            return true;
        }
    }
    record("unsubscribe", std::nullopt,
           std::string(to_string(event)) + " " + key.name + ", not subscribed");
    return false;
}

// Counts duplicates separately. Subscriptions of destroyed owners stay in the list until the next
// dispatch, so they are left out here.
int AdMediation::subscription_count(AdEvent event, const AdHandlerKey& key) const {
    int n = 0;
    for (const auto& s : subscriptions_)
        if (s.event == event && s.owner_id == key.owner && s.name == key.name &&
            (!s.owner || s.owner->target))
            ++n;
    return n;
}

// Only queues the event; handlers run at the end of update(), never inside the call that raised
// it.
void AdMediation::emit(AdEvent event, int placement) {
    pending_.push_back({event, placement});
}

void AdMediation::dispatch(const Pending& p) {
    const bool has_placement = p.event != AdEvent::InitialisationSucceeded;
    record(to_string(p.event), has_placement ? std::optional<int>(p.placement) : std::nullopt,
           "event");
    // Handlers of objects that are gone are dropped, never called.
    std::erase_if(subscriptions_,
                  [](const Subscription& s) { return s.owner && !s.owner->target; });
    // Like a multicast delegate, the handlers subscribed when the event fires are called.
    std::vector<Subscription> targets;
    // Copies are called, so handlers may subscribe or unsubscribe without disturbing the loop. A
    // handler removed by an earlier one still gets this event, and one added now waits for the
    // next.
    for (const auto& s : subscriptions_)
        if (s.event == p.event) targets.push_back(s);
    for (auto& s : targets) {
        if (s.owner && !s.owner->target) continue;  // destroyed by an earlier handler
        guarded(nullptr, to_string(p.event), [&] { s.fn(p.placement); });
    }
}

// --- loads and availability -------------------------------------------------------------

void AdMediation::load(AdFormat format, int placement) {
    // The slot belongs to the format, not the placement: with placement 1 ready, a load for
    // placement 2 of that format answers already_loaded.
    Slot& slot = slots_[static_cast<int>(format)];
    if (!initialised_) {
        record(load_op(format), placement, "not_initialised");
        return;
    }
    if (slot.state == Slot::Loading) {
        record(load_op(format), placement, "already_loading");
        return;
    }
    if (slot.state == Slot::Ready) {
        record(load_op(format), placement, "already_loaded");
        return;
    }
    slot.state = Slot::Loading;
    // The result is settled by the first update() at or after this time, not by this call.
    slot.due = now() + settings_.load;
    slot.placement = placement;
    record(load_op(format), placement, "requested");
}

void AdMediation::load_interstitial(int placement) {
    load(AdFormat::Interstitial, placement);
}

void AdMediation::load_rewarded_video(int placement) {
    load(AdFormat::RewardedVideo, placement);
}

// The placement is only recorded; the answer is the same for every placement of the format. Asking
// adds a record too.
bool AdMediation::available(AdFormat format, int placement) {
    bool ready = slots_[static_cast<int>(format)].state == Slot::Ready;
    record(format == AdFormat::Interstitial ? "interstitial_available" : "rewarded_video_available",
           placement, ready ? "true" : "false");
    return ready;
}

bool AdMediation::is_interstitial_available(int placement) {
    return available(AdFormat::Interstitial, placement);
}

bool AdMediation::is_rewarded_video_available(int placement) {
    return available(AdFormat::RewardedVideo, placement);
}

// --- full-screen adverts ----------------------------------------------------------------

void AdMediation::show_interstitial(int placement) {
    Slot& slot = slots_[static_cast<int>(AdFormat::Interstitial)];
    if (overlay_) {
        record("show_interstitial", placement, "busy");
        return;
    }
    if (slot.state != Slot::Ready) {
        record("show_interstitial", placement, "not_available");
        return;
    }
    // The slot is emptied as the advert starts, so the next one can be loaded while this one is
    // showing. The overlay takes the placement given here, even if the load named another.
    slot.state = Slot::Empty;
    overlay_ = AdOverlay{AdFormat::Interstitial, placement, settings_.show, settings_.show};
    overlay_due_ = now() + settings_.show;
    record("show_interstitial", placement, "shown");
}

void AdMediation::show_rewarded_video(int placement) {
    Slot& slot = slots_[static_cast<int>(AdFormat::RewardedVideo)];
    // The overlay is shared, so a showing interstitial also makes this busy.
    if (overlay_) {
        record("show_rewarded_video", placement, "busy");
        return;
    }
    if (slot.state != Slot::Ready) {
        record("show_rewarded_video", placement, "not_available");
        return;
    }
    slot.state = Slot::Empty;
    overlay_ = AdOverlay{AdFormat::RewardedVideo, placement, settings_.video, settings_.video};
    overlay_due_ = now() + settings_.video;
    record("show_rewarded_video", placement, "shown");
}

// Ends the advert early. An interstitial still reports that it closed, but a skipped video raises
// no event, so handlers of the completion event are not called for it.
void AdMediation::skip() {
    if (!overlay_) {
        record("skip", std::nullopt, "nothing_showing");
        return;
    }
    AdOverlay ended = *overlay_;
    overlay_.reset();
    if (ended.format == AdFormat::Interstitial) {
        record("skip", ended.placement, "interstitial_closed");
        emit(AdEvent::InterstitialClosed, ended.placement);
    } else {
        record("skip", ended.placement, "rewarded_video_skipped");
    }
}

// --- banners ----------------------------------------------------------------------------

int AdMediation::create_banner_view() {
    // Views that were shown and then hidden are dropped here, and ids are not reused, so showing
    // such a view afterwards is recorded as unknown_view.
    std::erase_if(banners_, [](const BannerView& b) { return b.hidden && !b.visible; });
    BannerView v;
    v.id = next_view_id_++;
    banners_.push_back(v);
    record("create_banner_view", std::nullopt, "view " + std::to_string(v.id));
    return v.id;
}

// Don't keep the pointer across create_banner_view(), which can erase the view.
const BannerView* AdMediation::banner_view(int view_id) const {
    for (const auto& v : banners_)
        if (v.id == view_id) return &v;
    return nullptr;
}

void AdMediation::show_banner(int placement, int view_id) {
    auto* v = const_cast<BannerView*>(banner_view(view_id));
    if (!v) {
        log_error("ads: show_banner in view ", view_id,
                  ", which was never created or was replaced");
        record("show_banner", placement, "unknown_view " + std::to_string(view_id));
        return;
    }
    v->visible = true;
    v->hidden = false;
    v->placement = placement;
    record("show_banner", placement, "shown in view " + std::to_string(view_id));
}

void AdMediation::hide_banner(int view_id) {
    auto* v = const_cast<BannerView*>(banner_view(view_id));
    if (!v) {
        log_error("ads: hide_banner of view ", view_id,
                  ", which was never created or was replaced");
        record("hide_banner", std::nullopt, "unknown_view " + std::to_string(view_id));
        return;
    }
    // Only a visible view is marked hidden; one not yet shown stays unmarked, so the next
    // create_banner_view() does not drop it.
    if (v->visible) v->hidden = true;
    v->visible = false;
    record("hide_banner", v->placement, "hidden view " + std::to_string(view_id));
}

// Hides the banners and also ends a full-screen advert by the same rules as skip(), all under one
// record. That record carries the advert's placement, or none if no advert was showing.
void AdMediation::hide_all() {
    int n = 0;
    for (auto& v : banners_) {
        if (!v.visible) continue;
        ++n;
        v.visible = false;
        v.hidden = true;
    }
    std::string result = "hid " + std::to_string(n) + " banners";
    std::optional<int> placement;
    if (overlay_) {
        AdOverlay ended = *overlay_;
        overlay_.reset();
        placement = ended.placement;
        if (ended.format == AdFormat::Interstitial) {
            result += ", interstitial_closed";
            emit(AdEvent::InterstitialClosed, ended.placement);
        } else {
            result += ", rewarded_video_skipped";
        }
    }
    record("hide_all", placement, result);
}

Rect AdMediation::banner_rect(const BannerView& view, float screen_width, float screen_height) {
    // Sizes are in units of 1/720 of the short side. On 1920 x 1080 the scale is 1.5, so a 320 x
    // 50 view becomes 480 x 75 pixels, centred at x = 720.
    const float scale = std::min(screen_width, screen_height) / 720.0f;
    const float w = static_cast<float>(view.width) * scale;
    const float h = static_cast<float>(view.height) * scale;
    return {(screen_width - w) * 0.5f, 0, w, h};
}

std::vector<BannerView> AdMediation::visible_banners() const {
    std::vector<BannerView> out;
    const Display* display = world_if_added() ? world().service<Display>() : nullptr;
    for (const auto& v : banners_) {
        if (!v.visible) continue;
        BannerView drawn = v;
        // Without a display, or with a height of 0 that would be divided by, the view keeps its
        // own size.
        if (display && display->height() > 0) {
            // The UI's unit is 1/720 of the height; the banner follows the short side.
            const float w = static_cast<float>(display->width());
            const float h = static_cast<float>(display->height());
            const Rect r = banner_rect(v, w, h);
            // Turns pixels back into units of the height. In landscape the size comes out
            // unchanged; on 1080 x 1920 a 320 x 50 view is 480 x 75 pixels, which gives 180 x 28
            // units.
            drawn.width = static_cast<int>(std::lround(r.width * 720.0f / h));
            drawn.height = static_cast<int>(std::lround(r.height * 720.0f / h));
        }
        out.push_back(drawn);
    }
    return out;
}

// --- the frame --------------------------------------------------------------------------

void AdMediation::update() {
    const double t = now();
    if (initialise_pending_) {
        // The event queued here is dispatched at the end of this same update, so its handlers can
        // already load.
        initialise_pending_ = false;
        initialised_ = true;
        emit(AdEvent::InitialisationSucceeded, 0);
    }
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::RewardedVideo}) {
        Slot& slot = slots_[static_cast<int>(format)];
        if (slot.state != Slot::Loading || t + kClockSlack < slot.due) continue;
        // fill 1 and 0 decide without a draw: the same settings always draw the same way.
        bool filled = settings_.fill >= 1 ||
                      (settings_.fill > 0 &&
                       std::uniform_real_distribution<double>(0, 1)(rng_) < settings_.fill);
        slot.state = filled ? Slot::Ready : Slot::Empty;
        record(load_op(format), slot.placement, filled ? "loaded" : "no_fill");
        // A rewarded video that gets no fill raises no event; callers see it only through the
        // availability check.
        if (!filled && format == AdFormat::Interstitial)
            emit(AdEvent::InterstitialFailedToLoad, slot.placement);
    }
    if (overlay_) {
        if (t + kClockSlack >= overlay_due_) {
            AdOverlay ended = *overlay_;
            overlay_.reset();
            // Running to its end is what completes a rewarded video, unlike skip() and hide_all().
            emit(ended.format == AdFormat::Interstitial ? AdEvent::InterstitialClosed
                                                        : AdEvent::RewardedVideoCompleted,
                 ended.placement);
        } else {
            overlay_->remaining = overlay_due_ - t;
        }
    }
    // Events raised by handlers wait for the next frame.
    std::vector<Pending> due;
    // The swap leaves pending_ empty for handlers that call emit(), which would otherwise grow the
    // list being walked. Events queued since the last update, such as by skip(), go out before
    // those raised above.
    due.swap(pending_);
    for (const Pending& p : due) dispatch(p);
}

}  // namespace sr
