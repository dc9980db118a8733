#include "level/GameManagerScript.h"

#include <cstdio>

#include "level/UIController.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VehicleCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Screen.h"
#include "platform/device/SystemInfo.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/PrefsStore.h"
#include "platform/core/References.h"

namespace sr {

namespace {
// The sign is written apart from the number because %02d counts it in the width: -5 would come out
// as "-5", while here it gives "-05".
std::string two_digits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, v < 0 ? "-%02d" : "%02d", v < 0 ? -v : v);
    return buf;
}
}  // namespace

// For example, 83.9 is cut to 83, then 83 / 60 = 1 and 83 % 60 = 23, giving "01:23".
std::string GameManagerScript::clock_text(float seconds_left) {
    int s = static_cast<int>(seconds_left);  // toward zero
    return two_digits(s / 60) + ":" + two_digits(s % 60);
}

int GameManagerScript::render_height_for_memory(int memory_mb) {
    if (memory_mb <= 1536) return 576;
    if (memory_mb <= 2560) return 720;
    return 900;
}

// The camera-state animator: on this object, or on the camera-state rig `CMstate` when the
// scene keeps the rig on an object of its own (so the finish can switch the rig off without
// switching off the level manager).
Animator* GameManagerScript::camera_state() const {
    if (Animator* own = get_component<Animator>()) return own;
    GameObject* rig = CMstate.get();
    return rig ? rig->get_component<Animator>() : nullptr;
}

// The sr:: prefix is needed because the member named UIController hides the class of the same name
// in here.
sr::UIController* GameManagerScript::controller() const {
    return UIController->get_component<sr::UIController>();
}

void GameManagerScript::awake() {
    ui = world().find_object_of_type<sr::UIController>();
}

// Scene start: the vehicle chosen in the garage comes into play.
void GameManagerScript::on_enable() {
    CurrentCar_active = PrefsStore::GetInt(keys::SelectedCar);
    CurrentDriver_active = PrefsStore::GetInt(keys::SelectedCharacter);
    log_debug("selected vehicle ", CurrentCar_active, ", driver ", CurrentDriver_active);
    Vehicle = at(Vehicles, CurrentCar_active, "Vehicles");
    driver = at(drivers, CurrentDriver_active, "drivers");
    GameObject& vehicle = *Vehicle;
    vehicle.set_active(true);

    // Every trigger of the level knows the player by this tag.
    vehicle.set_tag("Player");
    if (Collider* first = vehicle.get_component_in_children<Collider>())
        first->game_object().set_tag("Player");

    for (Ref<VirtualCamera>* cam :
         {&CarVirtualCamera, &CameraBACK, &cameradepth, &CompleteVirtualCamera}) {
        if (VirtualCamera* c = cam->get()) {
            c->look_at = vehicle.transform();
            c->follow = vehicle.transform();
        }
    }

    if (checkpointactive) {
        // A checkpoint the track generator lays after this switches itself off as it starts.
        if (GameObject* used = world().find(checkpointname)) used->set_active(false);
        revivedAt = checkpointname;
        checkpointactive = false;
        RevivePlayer(checkpointpostion);
    }
}

void GameManagerScript::start() {
    timeLowSoundStarted = false;
    SetResolution_AccordingToMemory();
}

void GameManagerScript::update() {
    if (!allowTimer) return;
    LevelTimer();
    // Below 1 s the clock text already reads 00:00, so the level fails as the display reaches zero
    // and not up to a second later.
    if (Level_clockTime < 1.0f) {
        if (explode && !exploded) {
            explosion->set_active(true);
            exploded = true;
        }
        start_routine(LevelFailed());
        if (GameObject* tick = timerTickSound.get()) tick->set_active(false);
        // Keeps the next frame from getting here again, even when LevelFailed leaves early because
        // another sequence has begun.
        allowTimer = false;
    }
}

void GameManagerScript::LevelTimer() {
    if (Level_clockTime > 0) Level_clockTime -= Time::delta_time();  // stops at time scale 0
    int s = static_cast<int>(Level_clockTime);
    int minutes = s / 60, seconds = s % 60;
    // Whole seconds make this true from 22.99 down to 22.0, many frames long, so the flag limits
    // it to one start.
    if (minutes == 0 && seconds == 22 && !timeLowSoundStarted) {
        timeLowSoundStarted = true;
        if (GameObject* tick = timerTickSound.get()) tick->set_active(true);
        if (ui && ui->extraTime) ui->extraTime->set_active(true);
    }
    if (Text* t = timerText.get()) t->set_text(clock_text(Level_clockTime));
}

// Example: at 20 s the warning is showing; adding 15 gives 35 s, hides it and arms it again for 22
// s.
void GameManagerScript::UpdateTime(float tm) {
    Level_clockTime += tm;
    if (Text* t = timerText.get()) t->set_text(clock_text(Level_clockTime));
    timeLowSoundStarted = false;  // the warning starts again if the clock comes back to 22 s
    if (GameObject* tick = timerTickSound.get()) tick->set_active(false);
    if (ui && ui->extraTime) ui->extraTime->set_active(false);
}

void GameManagerScript::IncreamentEnemies() {
    ++EnemiesKilled;
    // Equality lets the win start only on the exact count, so kills beyond the total do nothing.
    // Counting from 0, a total of 0 never matches, because the first call already makes 1.
    if (EnemiesKilled != Total_Enemies) return;
    log_debug("CallComplete");
    if (CameraActive) chaseCamera->set_cinematic(true);
    start_routine(LevelCompleteDirect(6));
}

void GameManagerScript::CameraOnDepth(bool far) {
    if (Animator* a = camera_state()) a->set_bool("depth", far);
}

void GameManagerScript::SetResolution_AccordingToMemory() {
    CompatibleResoluton(render_height_for_memory(SystemInfo::system_memory_mb()));
}

// The width keeps the screen's aspect and is cut to a whole number: a 2000 x 1000 screen at height
// 720 gives 2.0 * 720 = 1440. The casts precede the division because an integer division would
// lose the fraction.
void GameManagerScript::CompatibleResoluton(int CustomResolution) {
    float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    int width = static_cast<int>(aspect * static_cast<float>(CustomResolution));
    Screen::set_resolution(width, CustomResolution, true);
    log_debug("Set Res");
}

// --- show-camera interlude -----------------------------------------------------------------

void GameManagerScript::Active2ndcamera() {
    start_routine(show_camera_interlude());
}

// Cuts to ShowCam 1 s after the call, and a second routine cuts back 4 s later. chaseCamera,
// ShowCam and the UI's InGameUI must be set, since both routines use them without a check.
Routine GameManagerScript::show_camera_interlude() {
    co_await wait_seconds(1);
    chaseCamera->game_object().set_active(false);
    ShowCam->set_active(true);
    ui->InGameUI->set_active(false);
    start_routine(end_show_camera_interlude());
}

Routine GameManagerScript::end_show_camera_interlude() {
    co_await wait_seconds(4);
    ui->InGameUI->set_active(true);
    chaseCamera->game_object().set_active(true);
    ShowCam->set_active(false);
}

// --- end sequences -------------------------------------------------------------------------

void GameManagerScript::after_end_sequence() {
    // Looks the sound up by object name and not through timerTickSound, so it does not depend on
    // that field being filled.
    if (GameObject* tick = world().find("TimerTick")) tick->set_active(false);
}

Routine GameManagerScript::LevelComplete() {
    if (ended) co_return;
    // Raised before the wait, so a sequence started during these 4 s finds it set and leaves
    // without opening a second panel.
    ended = true;
    allowTimer = false;
    // Real seconds, so the panel still comes while game time stands still; the two sequences below
    // use wait_seconds.
    co_await wait_real_seconds(4);
    controller()->LevelComlete();
    after_end_sequence();
}

Routine GameManagerScript::LevelCompleteDirect(float tm) {
    if (ended) co_return;
    allowTimer = false;
    ended = true;
    co_await wait_seconds(tm);
    controller()->LevelComlete();
    after_end_sequence();
}

Routine GameManagerScript::LevelFailed() {
    if (ended) co_return;
    allowTimer = false;
    ended = true;
    co_await wait_seconds(3);
    controller()->LevelFailed();
    after_end_sequence();
}

// --- reset button ---------------------------------------------------------------------------

Routine GameManagerScript::RCar() {
    // Held as a Ref across the wait and asked again afterwards, because the button may be
    // destroyed within those 2 s.
    Ref<Button> reset = ResetB ? ResetB->get_component<Button>() : nullptr;
    if (reset) reset->set_interactable(false);
    if (GameObject* car = Vehicle.get()) {
        Transform& t = car->transform();
        t.set_position(t.position() + Vec3{0, 1, 0});
        t.set_euler_angles({0, t.euler_angles().y, 0});
        if (Rigidbody* rb = car->get_component<Rigidbody>()) {
            // Without clearing both speeds the car would carry on its fall or spin and could roll
            // over again at once.
            rb->set_velocity({});
            rb->set_angular_velocity({});
        }
    }
    co_await wait_seconds(2);
    if (Button* b = reset.get()) b->set_interactable(true);
}

// --- revive ---------------------------------------------------------------------------------

void GameManagerScript::CarParentNull() {
    // Handles the whole list, not just the chosen vehicle, so no entry may be empty.
    for (const Ref<GameObject>& v : Vehicles) {
        GameObject& car = *v;
        car.transform().set_parent(nullptr, true);
        // Let go at rest: a vehicle carried by its parent has no speed of its own.
        if (Rigidbody* body = car.get_component<Rigidbody>()) {
            body->set_kinematic(false);
            body->set_velocity({});
            body->set_angular_velocity({});
        }
        car.transform().set_rotation(Quat::identity());
    }
}

// Detaching comes first: without a parent, the position and angles set below are world values. The
// heading goes to zero here, whereas RCar keeps it.
void GameManagerScript::RevivePlayer(Vec3 pos) {
    CarParentNull();
    Vehicle->transform().set_position(pos);
    Vehicle->transform().set_euler_angles({0, 0, 0});
    if (Animator* a = camera_state()) a->play("stop");
}

// Callers use these strings: the HUD's reset button asks for "GameManagerScript.RCar", so renaming
// an entry means changing its callers too.
void GameManagerScript::bind(OperationTable<GameManagerScript>& ops) {
    ops.add("IncreamentEnemies", &GameManagerScript::IncreamentEnemies)
        .add("UpdateTime", &GameManagerScript::UpdateTime)
        .add("CameraOnDepth", &GameManagerScript::CameraOnDepth)
        .add("Active2ndcamera", &GameManagerScript::Active2ndcamera)
        .add("LevelComplete", &GameManagerScript::LevelComplete)
        .add("LevelCompleteDirect", &GameManagerScript::LevelCompleteDirect)
        .add("LevelFailed", &GameManagerScript::LevelFailed)
        .add("RCar", &GameManagerScript::RCar)
        .add("CarParentNull", &GameManagerScript::CarParentNull);
}

namespace {
// What it needs from the scene to act; the rest it reads behind a null check.
const bool kReferencesDeclared = declare_references<GameManagerScript>([](const GameManagerScript& c, ReferenceCheck& r) {
    r.need("ui", c.ui);
    r.need("ResetB", c.ResetB);
    r.need("Vehicle", c.Vehicle);
    r.need("timerText", c.timerText);
    r.need("ALLlevels", c.ALLlevels);
    r.need("Vehicles", c.Vehicles);
});
}  // namespace

}  // namespace sr
