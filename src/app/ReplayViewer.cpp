/*
 * Lets a person watch a replay: it hands the data to the ReplayPlayer, decides how many game
 * frames each real frame runs, moves the camera and draws a status overlay. begin() and leave()
 * are a pair: what the first sets aside for a replay started inside the game (statics, store,
 * recorder), the second puts back. In between, advance() drives the world, frame_begin() reads the
 * viewer's keys past the muted input, late_update() watches for the end and places the camera, and
 * end_frame() refreshes the overlay.
 */
#include "app/ReplayViewer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/Autopilot.h"
#include "level/GameManagerScript.h"
#include "level/TimeTrial.h"
#include "level/UIController.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/DrivingAxes.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/PrefsStore.h"

namespace sr {

namespace {
// Indexed by the ReplayCamera value, so the order must follow the enum. cycle_camera() and
// replay_camera_named() also count on there being three.
constexpr const char* kCameraNames[] = {"chase", "trackside", "orbit"};
constexpr float kOrbitKeyDegrees = 90;     // a second held
constexpr float kOrbitDragDegrees = 0.3f;  // a pixel dragged

// The camera drawing the main view: the main camera, or in the finish shots the shot camera.
Camera* view_camera() {
    if (Camera* c = Camera::main()) return c;
    const std::vector<Camera*> all = Camera::all();  // the one drawn on top wins
    // Cameras that draw into a texture or into part of the screen are passed over, since moving
    // one of those would not move the main view.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->target_texture.empty() && (*it)->viewport.width >= 1 &&
            (*it)->viewport.height >= 1)
            return *it;
    return nullptr;
}
}  // namespace

const char* replay_camera_name(ReplayCamera c) {
    return kCameraNames[static_cast<int>(c)];
}

std::optional<ReplayCamera> replay_camera_named(std::string_view name) {
    // The match is exact and in lower case; an unknown name gives nullopt.
    for (int i = 0; i < 3; ++i)
        if (name == kCameraNames[i]) return static_cast<ReplayCamera>(i);
    return std::nullopt;
}

ReplayViewer::ReplayViewer(ReplayPlayer& player, ReplayRecorder* recorder)
    : player_(player), recorder_(recorder) {
    // The hook captures this, so the destructor has to clear it. Without a recorder there is no
    // folder to look in, and the hook is left alone.
    if (recorder_) TimeTrial::watch_replay = [this](int level) { return watch_last(level); };
}

ReplayViewer::~ReplayViewer() {
    if (recorder_) TimeTrial::watch_replay = nullptr;
}

bool ReplayViewer::watch_last(int level) {
    if (watching_ || !recorder_) return false;
    const std::string path = (std::filesystem::path(recorder_->folder()) /
                              ("level" + std::to_string(level) + "-last.replay"))
                                 .string();
    ReplayData d;
    try {
        // Loaded before begin() touches anything, so a refused file leaves the running game as it
        // was.
        d = load_replay_file(path, recorder_->content());
    } catch (const ReplayError& e) {
        log_warning("cannot watch the replay: ", e.what());
        return false;
    }
    begin(std::move(d), true);
    return true;
}

void ReplayViewer::watch(ReplayData d) {
    begin(std::move(d), false);
}

void ReplayViewer::begin(ReplayData d, bool from_game) {
    World& w = world();
    from_game_ = from_game;
    if (from_game) {
        // As a fresh start of the game has it, so the run goes as it went.
        kept_ = statics();
        Statics& s = statics();
        s.menu = {};
        s.level = {};
        s.track = {};
        s.garage = {};
        s.hud = {};
        // The scratch store must be on before set_up_replay_level() writes the level and car keys,
        // or they would land in the player's own store. The recorder is suspended so that the
        // watched run is not saved as a new one.
        if (auto* store = w.service<KeyValueStore>()) store->use_scratch(true);
        if (recorder_) recorder_->set_suspended(true);
        set_up_replay_level(d);
        player_.quit_when_done = false;
    }
    // Muting keeps the player's keys from the game; the viewer itself reads them through the
    // unmuted calls.
    w.service_or_add<Input>().set_muted(true);
    if (auto* pilot = w.service<Autopilot>()) pilot->set_enabled(false);  // the replay drives
    watching_ = true;
    paused_ = ended_ = false;
    owed_ = 0;
    trackside_.reset();
    player_.start(std::move(d));
}

void ReplayViewer::leave() {
    if (!watching_) return;
    World& w = world();
    // Cleared first, so a call of leave() from within on_leave returns at once.
    watching_ = false;
    paused_ = ended_ = false;
    player_.stop();
    w.service_or_add<Input>().set_muted(false);
    if (!from_game_) {
        if (on_leave) on_leave();
        return;
    }
    if (auto* store = w.service<KeyValueStore>()) store->use_scratch(false);
    if (recorder_) recorder_->set_suspended(false);
    Statics& s = statics();
    // Puts back just the parts that begin() reset; other statics keep what the replay left in
    // them.
    s.menu = kept_.menu;
    s.level = kept_.level;
    s.track = kept_.track;
    s.garage = kept_.garage;
    s.hud = kept_.hud;
    // Where the completion panel's MENU goes: straight to the main menu's panel.
    s.menu.DirectLS = true;
    // The replay may be left while the game clock is slowed or stopped, and the menu must not
    // inherit that.
    w.time().time_scale = 1;
    w.load_scene(1);
}

void ReplayViewer::advance(double real_dt) {
    World& w = world();
    if (!watching_) {
        w.frame(real_dt);
        return;
    }
    const double step = player_.data().frame_dt;
    if (paused_ || ended_) {
        // Time spent paused is not owed, so resuming does not jump ahead.
        owed_ = 0;
        w.still_frame();
        return;
    }
    // Collects the replay frames due, fractions included. With a 1/60 s step on a 144 Hz screen at
    // speed 1, each call adds about 0.42, so the third reaches 1.25: one frame runs and 0.25 is
    // carried over. The step handed to the world stays the recorded one, since another would
    // change the run.
    owed_ += speed() * real_dt / step;
    // The small addition keeps a sum like 0.9999999999 from losing a frame to rounding. It can
    // leave the remainder just below zero, hence the max() in the next step.
    int n = static_cast<int>(std::floor(owed_ + 1e-9));
    // When more frames are due than may be shown, the debt is dropped; carried over, a slow
    // machine would fall ever further behind.
    owed_ = n > kMostFramesShown ? 0 : std::max(0.0, owed_ - n);
    n = std::min(n, kMostFramesShown);
    if (n == 0) {
        w.still_frame();
        return;
    }
    // A frame may itself end the watching, for instance by Escape, so this is asked again before
    // each one.
    for (int i = 0; i < n && watching_ && !w.quit_requested(); ++i) w.frame(step);
}

void ReplayViewer::set_camera(ReplayCamera c) {
    // Starts the trackside view afresh on entry, while choosing it again when it is already on
    // keeps its current spot.
    if (c == ReplayCamera::Trackside && camera_ != c) trackside_.reset();
    camera_ = c;
}

void ReplayViewer::cycle_camera() {
    set_camera(static_cast<ReplayCamera>((static_cast<int>(camera_) + 1) % 3));
}

void ReplayViewer::set_speed(double s) {
    int best = 0;
    for (int i = 1; i < 5; ++i)
        if (std::abs(kSpeeds[i] - s) < std::abs(kSpeeds[best] - s)) best = i;
    speed_ = best;
}

void ReplayViewer::faster() {
    speed_ = std::min(speed_ + 1, 4);
}

void ReplayViewer::slower() {
    speed_ = std::max(speed_ - 1, 0);
}

void ReplayViewer::frame_begin() {
    if (watching_) read_keys();
}

void ReplayViewer::read_keys() {
    const Input* in = world().service<Input>();
    if (!in) return;
    if (in->unmuted_key_down(Key::Escape)) {
        leave();
        // leave() has already restored the game, so the remaining keys must not act on it.
        return;
    }
    if (in->unmuted_key_down(Key::C)) cycle_camera();
    if (in->unmuted_key_down(Key::Space) && can_hold) paused_ = !paused_;
    if (in->unmuted_key_down(Key::PageDown)) slower();
    if (in->unmuted_key_down(Key::PageUp)) faster();
    for (int i = 0; i < 5; ++i)
        if (in->unmuted_key_down(static_cast<Key>(static_cast<int>(Key::Alpha1) + i))) speed_ = i;
    if (camera_ != ReplayCamera::Orbit) return;
    // Capped so that a long hitch turns the orbit by at most 9 degrees.
    const float dt = std::min(world().time().unscaled_delta_time, 0.1f);
    // A frame of no time still turns the orbit: a paused replay can be looked around.
    const float turn = kOrbitKeyDegrees * (dt > 0 ? dt : 1.0f / 60);
    float yaw = 0, pitch = 0;
    if (in->unmuted_key(Key::LeftArrow)) yaw += turn;
    if (in->unmuted_key(Key::RightArrow)) yaw -= turn;
    if (in->unmuted_key(Key::UpArrow)) pitch += turn;
    if (in->unmuted_key(Key::DownArrow)) pitch -= turn;
    if (in->unmuted_mouse_button(0)) {
        const Vec2 d = in->unmuted_mouse_delta();
        yaw += d.x * kOrbitDragDegrees;
        pitch -= d.y * kOrbitDragDegrees;
    }
    orbit_.orbit(yaw, pitch);
    const float wheel = in->unmuted_mouse_wheel();
    // Each notch multiplies by 0.9, so two notches give 0.81 and turning back by as many undoes it
    // exactly, up to rounding.
    if (wheel != 0) orbit_.zoom(std::pow(0.9f, wheel));
    // Dividing the turn by its rate gives back the seconds of this frame, so the factor comes to
    // one half per second held at any frame rate.
    if (in->unmuted_key(Key::W)) orbit_.zoom(std::pow(0.5f, turn / kOrbitKeyDegrees));
    if (in->unmuted_key(Key::S)) orbit_.zoom(std::pow(2.0f, turn / kOrbitKeyDegrees));
}

void ReplayViewer::late_update() {
    if (!watching_) return;
    // Held at the end unless the run ends with it (headless).
    if (!ended_ && player_.done() && !player_.quit_when_done) {
        // Where the picture cannot be held, the end of the replay closes the viewer at once.
        if (!can_hold) {
            leave();
            return;
        }
        ended_ = true;
        // Its own completion panel would show a fresh store's records: the overlay says it.
        if (const UIController* ui = world().find_object_of_type<UIController>())
            if (GameObject* p = ui->LevelCompleteP.get()) p->set_active(false);
    }
    place_camera();
}

void ReplayViewer::place_camera() {
    // The chase view is the game's own, so the camera is left where the game put it.
    if (camera_ == ReplayCamera::Chase) return;
    const GameManagerScript* gm = world().find_object_of_type<GameManagerScript>(true);
    const GameObject* car = gm ? gm->Vehicle.get() : nullptr;
    Camera* cam = view_camera();
    if (!car || !cam) return;
    const Transform& t = car->transform();
    const Rigidbody* body = car->get_component<Rigidbody>();
    // A car without a body counts as standing still.
    const Vec3 v = body ? body->velocity() : Vec3{};
    const CameraPose p = camera_ == ReplayCamera::Trackside
                             ? trackside_.pose(t.position(), v, t.forward())
                             : orbit_.pose(t.position());
    cam->transform().set_position_and_rotation(p.position, p.rotation);
}

std::string ReplayViewer::overlay_text() const {
    char rate[16];
    std::snprintf(rate, sizeof rate, "%gx", speed());
    std::string s = "REPLAY   " + std::string(replay_camera_name(camera_));
    // Runs before the speed is added, so the rate keeps its small x, as in "0.5x". The cast is
    // needed because toupper is undefined for negative values.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    s += "   ";
    s += ended_ ? "END" : paused_ ? "PAUSED" : rate;
    // The time stays at -1 when the run failed or was given up, and then END stands alone.
    if (ended_ && player_.time_ms() >= 0) s += "   " + format_race_time(player_.time_ms());
    s += "\nC camera   Space pause   1-5 speed   Esc leave";
    return s;
}

void ReplayViewer::end_frame() {
    if (watching_) show_overlay();
}

// On the level's scene, above its HUD; it goes with the scene.
void ReplayViewer::show_overlay() {
    World& w = world();
    if (w.active_scene().name() != "Gameplay") return;
    Text* t = overlay_.get();
    // The reference comes up empty once the scene that held the overlay is gone, so each new level
    // builds it again and later frames only change the text.
    if (!t) {
        GameObject& canvas = w.create_object("ReplayOverlay");
        canvas.add_component<Canvas>().sort_order = 50;
        GameObject& box = w.create_object("Box", &canvas.transform());
        // Between the steering buttons and the pedals, under the speed.
        box.add_component<RectTransform>().place({0.5f, 0}, {560, 64}, {0, 48});
        Image& back = box.add_component<Image>();
        back.set_color(Color::from_rgba8(0, 0, 0, 150));
        // The box must not catch the pointer, or it would block what lies under it.
        back.raycast_target = false;
        GameObject& g = w.create_object("Text", &box.transform());
        g.add_component<RectTransform>().place({0.5f, 0.5f}, {560, 64});
        t = &g.add_component<Text>();
        t->set_font_size(20);
        t->set_color(Color::white());
        overlay_ = *t;
    }
    t->set_text(overlay_text());
}

}  // namespace sr
