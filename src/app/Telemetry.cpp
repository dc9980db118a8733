/*
 * Turns the running level into JSON lines, one for each fixed step in which a UI controller and a
 * player vehicle are found. fixed_step has sample() fill a record, format() append it to batch_,
 * and flush() hand the batch to file_ when it is full, when the active scene changes, or at
 * destruction. The cached objects, the start time and the two flags belong to one scene, so
 * watch_scene must run before they are read. sample() does that first, and end_frame repeats it so
 * that a scene's last lines are written even if no sample follows.
 */
#include "app/Telemetry.h"

#include <charconv>
#include <cmath>

#include "actors/HealthScript.h"
#include "content/LevelLoader.h"
#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "level/countdown.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/input/DrivingAxes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Image.h"

namespace sr {

namespace {
constexpr int kBatchLines = 64;

void put(std::string& out, std::string_view s) {
    out.append(s.data(), s.size());
}

// Fixed point with `decimals` places; NaN and infinities (a broken body) as null.
void put(std::string& out, double v, int decimals = 3) {
    if (!std::isfinite(v)) {
        put(out, "null");
        return;
    }
    // A value too long for the buffer becomes null as well: 1e50 needs 51 digits before its
    // decimals, so to_chars reports an error.
    char buf[48];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        put(out, "null");
        return;
    }
    out.append(buf, end);
}

void put(std::string& out, int v) {
    // A 32-bit int takes at most 11 characters with its sign, so the conversion cannot run out of
    // room and the error code is ignored.
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    out.append(buf, end);
}

void put(std::string& out, Vec3 v) {
    out += '[';
    put(out, static_cast<double>(v.x));
    out += ',';
    put(out, static_cast<double>(v.y));
    out += ',';
    put(out, static_cast<double>(v.z));
    out += ']';
}

// Object names are the game's own; quotes, backslashes and control bytes are escaped anyway.
void put_string(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // A control byte turns into one space. The cast above keeps UTF-8 bytes from 0x80 up
            // from counting as negative where char is signed, so they pass through unchanged.
            out += ' ';
        } else {
            out += c;
        }
    }
    out += '"';
}

// Degrees in (-180, 180]: a level car reads 0, not 360.
Vec3 signed_degrees(Vec3 e) {
    // Takes off one turn at most, so the range holds for input from 0 to 360: 350 becomes -10,
    // while 180 stays 180.
    auto f = [](float a) { return a > 180 ? a - 360 : a; };
    return {f(e.x), f(e.y), f(e.z)};
}

// An unset reference counts as inactive, which lets the state rules in sample() test panels
// without null checks.
bool active(const Ref<GameObject>& g) {
    const GameObject* o = g.get();
    return o && o->active_in_hierarchy();
}

// The camera whose picture fills the screen: of the enabled cameras drawing all of it
// (not an inset such as the radar) and clearing it, the one drawn last.
const Camera* main_view() {
    World* w = World::current_or_null();
    auto* reg = w ? w->service<CameraRegistry>() : nullptr;
    if (!reg) return nullptr;
    const Camera* best = nullptr;
    for (const Camera* c : reg->cameras()) {
        if (!c->target_texture.empty() || c->clear_flags == CameraClearFlags::DepthOnly ||
            c->viewport.width < 0.99f || c->viewport.height < 0.99f)
            continue;
        // With equal depths the camera later in the registry's list wins, because of the >=.
        if (!best || c->depth >= best->depth) best = c;
    }
    return best;
}
}  // namespace

void TelemetrySample::format(std::string& out) const {
    put(out, "{\"t\":");
    put(out, t, 4);
    put(out, ",\"level\":");
    put(out, level);
    put(out, ",\"vehicle\":{\"position\":");
    put(out, position);
    put(out, ",\"rotation\":");
    put(out, rotation);
    put(out, ",\"velocity\":");
    put(out, velocity);
    put(out, ",\"speed_kmh\":");
    put(out, static_cast<double>(speed_kmh), 2);
    put(out, ",\"grounded_wheels\":");
    put(out, grounded_wheels);
    put(out, ",\"health\":");
    put(out, static_cast<double>(health), 2);
    put(out, ",\"fuel\":");
    put(out, static_cast<double>(fuel), 2);
    put(out, "},\"inputs\":{\"throttle\":");
    put(out, static_cast<double>(throttle), 3);
    put(out, ",\"brake\":");
    put(out, static_cast<double>(brake), 3);
    put(out, ",\"steer\":");
    put(out, static_cast<double>(steer), 3);
    put(out, ",\"tilt\":");
    put(out, static_cast<double>(tilt), 3);
    put(out, ",\"handbrake\":");
    put(out, handbrake ? "true" : "false");
    put(out, "},\"camera\":{\"name\":");
    put_string(out, camera);
    put(out, ",\"position\":");
    put(out, camera_position);
    put(out, "},\"clock\":");
    if (has_clock)
        put(out, static_cast<double>(clock), 3);
    else
        put(out, "null");
    // Written without escaping, so a state must stay a plain word free of quotes and backslashes.
    put(out, ",\"state\":\"");
    put(out, state);
    put(out, "\"}");
}

Telemetry::Telemetry(const std::string& path) : file_(path, "telemetry file") {
    // Room for 64 lines of 512 bytes, 32768 in all; longer lines only make the string grow.
    batch_.reserve(kBatchLines * 512);
}

Telemetry::~Telemetry() {
    // The members are still alive in the destructor's body, so a part-filled batch can reach file_
    // before it closes.
    flush();
}

void Telemetry::flush() {
    // Also protects pop_back below, which must not be called on an empty string.
    if (batched_ == 0) return;
    batch_.pop_back();  // write_line adds the last newline
    file_.write_line(batch_);
    batch_.clear();
    batched_ = 0;
}

void Telemetry::watch_scene() {
    World& w = world();
    if (&w.active_scene() == scene_) return;
    // Comes before the resets, so lines of the old scene leave as their own batch.
    flush();
    scene_ = &w.active_scene();
    scene_started_ = w.time().fixed_time;
    player_ = Ref<GameObject>();
    ui_object_ = Ref<GameObject>();
    gm_object_ = Ref<GameObject>();
    // Looked up once a scene: the level flow and the player stay for the scene's life.
    has_clock_ = false;
    drove_ = false;
    if (auto* ui = w.find_object_of_type<UIController>()) {
        ui_object_ = ui->game_object();
        if (ui->level_no >= 1 && ui->level_no <= LevelLoader::kLevelCount)
            has_clock_ = LevelLoader::level(ui->level_no).clock.has_value();
    }
    if (auto* gm = w.find_object_of_type<GameManagerScript>()) gm_object_ = gm->game_object();
}

bool Telemetry::sample(TelemetrySample& s) {
    World& w = world();
    watch_scene();
    GameObject* ui_obj = ui_object_.get();
    UIController* ui = ui_obj ? ui_obj->get_component<UIController>() : nullptr;
    if (!ui) return false;
    GameObject* gm_obj = gm_object_.get();
    GameManagerScript* gm = gm_obj ? gm_obj->get_component<GameManagerScript>() : nullptr;
    // Tried again on each step until a vehicle is found, then kept while that object lives. The
    // tag search serves when there is no level manager or its Vehicle is unset.
    if (!player_.get()) {
        GameObject* p = gm && gm->Vehicle ? gm->Vehicle.get() : w.find_with_tag("Player");
        if (p) player_ = *p;
    }
    GameObject* player = player_.get();
    const VehicleController* car = player ? player->get_component<VehicleController>() : nullptr;
    if (!car) return false;

    s.t = w.time().fixed_time - scene_started_;
    s.level = ui->level_no;
    const Transform& tr = player->transform();
    s.position = tr.position();
    s.rotation = signed_degrees(tr.rotation().euler_angles());
    const Rigidbody* body = car->rigidbody();
    s.velocity = body ? body->velocity() : Vec3{};
    // Metres per second to km/h: 10 m/s gives 36. The length takes in all three axes, so falling
    // counts as speed.
    s.speed_kmh = s.velocity.length() * 3.6f;
    s.grounded_wheels = 0;
    for (int i = 0; i < 4; ++i)
        if (const WheelCollider* wheel = car->wheel(i)) s.grounded_wheels += wheel->is_grounded();
    const HealthScript* health = player->get_component<HealthScript>();
    s.health = health ? health->currentHealth : 0;
    const Image* bar = health ? health->fuelbar.get() : nullptr;
    // The bar's fill is a fraction, so 0.5 reads as 50; without a bar the fuel repeats the health
    // value.
    s.fuel = bar ? bar->fill_amount() * 100 : s.health;
    // Without this service the inputs keep what the caller's sample held, which is zero for the
    // fresh one made in fixed_step.
    if (const DrivingAxes* axes = w.service<DrivingAxes>()) {
        s.throttle = axes->throttle;
        s.brake = axes->brake;
        s.steer = axes->steer;
        s.tilt = axes->tilt;
        s.handbrake = axes->handbrake;
    }
    const Camera* cam = main_view();
    // A view and not a copy: the sample must be formatted before the camera object goes away or is
    // renamed, as fixed_step does at once.
    s.camera = cam ? std::string_view(cam->game_object().name()) : std::string_view();
    s.camera_position = cam ? cam->transform().position() : Vec3{};
    s.has_clock = has_clock_ && gm;
    s.clock = gm ? gm->Level_clockTime : 0;

    const countdown* cd =
        active(ui->countdownobj) ? ui->countdownobj->get_component<countdown>() : nullptr;
    // The first matching test below decides the state, so a failed level stays "failed" even with
    // time stopped, and a pause hides the countdown. The digits matter only before the first
    // driven step.
    bool digit = false;
    if (cd)
        for (const Ref<GameObject>* d : {&cd->three, &cd->two, &cd->one}) digit |= active(*d);
    // Once driven, the HUD goes away only for the finish sequence (a reset keeps it up).
    if (active(ui->LevelFailedP))
        s.state = "failed";
    else if (active(ui->LevelCompleteP) || (gm && gm->ended))
        s.state = "finished";
    else if (active(ui->PausePanel) || w.time().time_scale <= 0)
        s.state = "paused";
    else if (drove_)
        s.state = active(ui->InGameUI) ? "driving" : "finished";
    else if (digit)
        s.state = "countdown";
    else if (!body || body->is_kinematic() || ui->IsSkipMovement || !active(ui->InGameUI))
        s.state = "intro";
    else
        s.state = "driving";
    // Set after the choice, and cleared only by a new scene. From the next step on, a kinematic
    // body or a countdown digit no longer gives "intro" or "countdown". The string_view makes this
    // compare text instead of pointers.
    drove_ |= s.state == std::string_view("driving");
    return true;
}

void Telemetry::fixed_step(float) {
    TelemetrySample s;
    if (!sample(s)) return;
    s.format(batch_);
    batch_ += '\n';
    if (++batched_ >= kBatchLines) flush();
}

void Telemetry::end_frame() {
    watch_scene();  // a scene that ends flushes its lines
}

}  // namespace sr
