#pragma once
// The ad mediation SDK stand-in: simulated, observable and configurable (AdSettings).
//
// - Loads complete `load` real seconds after the request and fill with chance `fill`, drawn
//   from the stand-in's own generator (seed() it from --seed to repeat a run), so ad fills
//   never change the game's random numbers. One interstitial and one
//   rewarded video can be held at a time; an ad loaded for any placement can be shown at
//   every placement (the game loads for one placement and shows at others).
// - An interstitial shows as an overlay and reports closed `show` real seconds later; a
//   rewarded video reports completed after `video` real seconds unless skipped.
// - Handlers run on the main thread in this system's update, never inside the call that
//   caused them. Subscribing works like a multicast delegate: the same key subscribed twice
//   is called twice, and unsubscribe removes one subscription, so unsubscribe-then-subscribe
//   leaves exactly one. A handler keyed to an object is dropped once that object is gone.
// - Every request and every event is recorded (records()) and, with a log file, appended as
//   {"t": <real s>, "frame": <n>, "op": "...", "placement": <n or null>, "result": "..."}.
//
// Timings run on real time: the game may sit at time scale 0 while an advert shows.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/sdk/BufferedLineWriter.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/sdk/AdSettings.h"
#include "platform/ui/Rect.h"

namespace sr {

enum class AdEvent {
    InitialisationSucceeded,  // no placement
    InterstitialClosed,
    InterstitialFailedToLoad,
    RewardedVideoCompleted,
};

enum class AdFormat { Interstitial, RewardedVideo };

// Names one subscribed handler: the object it belongs to (may be none) and a name.
struct AdHandlerKey {
    const Object* owner = nullptr;
    std::string name;
};

// A banner is sized like a phone's: 320 x 50 at a short screen side of 720 pixels, growing
// with the short side (the width of a phone held upright), at the bottom centre.
struct BannerView {
    int id = 0;
    int width = 320;  // at a short side of 720 pixels
    int height = 50;
    bool visible = false;
    bool hidden = false;           // shown once, then hidden: the next new view replaces it
    std::optional<int> placement;  // of the banner last shown in it
};

// What the renderer draws over the game while a full-screen advert runs.
struct AdOverlay {
    AdFormat format = AdFormat::Interstitial;
    int placement = 0;
    double length = 0;     // seconds
    double remaining = 0;  // seconds
};

struct AdRecord {
    double t = 0;
    std::int64_t frame = 0;
    std::string op;
    std::optional<int> placement;
    std::string result;
};

class AdMediation : public System {
  public:
    using Handler = std::function<void()>;
    using PlacementHandler = std::function<void(int placement)>;

    explicit AdMediation(AdSettings settings = {});
    // Also appends every record to `log_path`; throws std::runtime_error when it cannot be
    // opened for writing.
    AdMediation(AdSettings settings, const std::string& log_path);

    // Seeds the fill draws (from the system's entropy until called).
    void seed(std::uint64_t seed) { rng_.seed(seed); }

    const AdSettings& settings() const { return settings_; }
    void set_settings(const AdSettings& s) { settings_ = s; }

    void initialise(bool consent);
    bool initialised() const { return initialised_; }
    bool consent() const { return consent_; }

    void subscribe(AdEvent event, AdHandlerKey key, Handler handler);
    // Not for InitialisationSucceeded, which has no placement (std::invalid_argument).
    void subscribe(AdEvent event, AdHandlerKey key, PlacementHandler handler);
    // Removes the latest subscription with this key; false when there was none.
    bool unsubscribe(AdEvent event, const AdHandlerKey& key);
    int subscription_count(AdEvent event, const AdHandlerKey& key) const;

    void load_interstitial(int placement);
    void load_rewarded_video(int placement);
    bool is_interstitial_available(int placement);
    bool is_rewarded_video_available(int placement);
    void show_interstitial(int placement);
    void show_rewarded_video(int placement);
    // Ends the advert on screen early: an interstitial reports closed at once, a rewarded
    // video ends without the completed event.
    void skip();
    const std::optional<AdOverlay>& overlay() const { return overlay_; }

    // A new banner view with the default size and position; returns its id. Views that were
    // hidden (and not shown again) are replaced: they are removed, and their ids unknown.
    int create_banner_view();
    void show_banner(int placement, int view_id);
    void hide_banner(int view_id);
    // Takes every advert off the screen: the banners are hidden, an interstitial reports
    // closed at once and a rewarded video ends without the completed event (as skip()).
    void hide_all();
    const BannerView* banner_view(int view_id) const;
    // The views on screen, their sizes in the UI's units of the current display (one unit is
    // 1/720 of its height), as they are drawn.
    std::vector<BannerView> visible_banners() const;
    // Where a view sits on a screen of that size, in pixels (origin bottom-left).
    static Rect banner_rect(const BannerView& view, float screen_width, float screen_height);

    const std::vector<AdRecord>& records() const { return records_; }
    void clear_records() { records_.clear(); }

    void update() override;

  private:
    struct Subscription {
        AdEvent event;
        std::shared_ptr<ObjectHandle> owner;  // null: not tied to an object
        const void* owner_id;
        std::string name;
        PlacementHandler fn;
    };
    struct Slot {
        enum State { Empty, Loading, Ready } state = Empty;
        double due = 0;
        int placement = 0;
    };
    struct Pending {
        AdEvent event;
        int placement;
    };

    void add_subscription(AdEvent event, AdHandlerKey key, PlacementHandler fn);
    void load(AdFormat format, int placement);
    bool available(AdFormat format, int placement);
    void record(std::string op, std::optional<int> placement, std::string result);
    void emit(AdEvent event, int placement);
    void dispatch(const Pending& p);
    double now() const;

    AdSettings settings_;
    bool initialised_ = false;
    bool initialise_pending_ = false;
    bool consent_ = false;
    std::vector<Subscription> subscriptions_;
    Slot slots_[2];
    std::optional<AdOverlay> overlay_;
    double overlay_due_ = 0;
    std::vector<BannerView> banners_;
    int next_view_id_ = 1;
    std::vector<Pending> pending_;
    std::vector<AdRecord> records_;
    BufferedLineWriter file_;
    std::mt19937_64 rng_{std::random_device{}()};
};

const char* to_string(AdEvent event);

}  // namespace sr
