/*
 * On awake() the level root and sky are chosen; start() then either leaves for the menu or
 * launches the opening routine, and after that buttons and scene events drive the methods listed
 * in bind(). The vehicle is held and freed by making its rigidbody kinematic and back, and several
 * timed routines do this, so their delays depend on one another. Levels change by loading a scene:
 * what must survive sits in PrefsStore, statics() or GameManagerScript's static flags, while
 * counters kept in members are lost. Time scale and listener volume are global too, so whatever
 * changes them relies on a later method, or the next start(), to set them back.
 */
#include "level/UIController.h"

#include <algorithm>
#include <cmath>

#include "actors/CarRotate.h"
#include "actors/transmove.h"
#include "level/GameManagerScript.h"
#include "menu/SC_Manager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/DrivingAxes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SkySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "state/Analytics.h"
#include "state/PrefsStore.h"
#include "platform/core/References.h"

namespace sr {

namespace {
// An object the scene lacks, or a Ref emptied on purpose as extraTime is, is passed over silently,
// so callers need no check of their own.
void show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->set_active(on);
}
AdsManager* ads() {
    return AdsManager::Instance.get();
}
// Returns a reference into the shared statics, so assigning to the result changes the level for
// the menu and for the next scene. It is separate from level_no, which keeps the number this scene
// was built with.
int& current_level() {
    return statics().menu.currentLevel;
}
std::string current_level_value() {
    // Reads the level at the time of the call: after level 5 is completed the number has moved on,
    // so the event in next_level() names level 6.
    return Analytics::level(current_level());
}
}  // namespace

// --- creation and the first frame -----------------------------------------------------------

void UIController::awake() {
    // gm and level_no must both be set before choose_level_root(), which takes the list of roots
    // from the one and the index from the other.
    gm = world().find_object_of_type<GameManagerScript>();
    level_no = PrefsStore::GetInt(keys::LevelNo);
    levelunlocked = PrefsStore::GetInt(keys::LevelsUnlocked);
    choose_level_root();
    if (Text* label = levelNoGP.get()) label->set_text("Level " + std::to_string(level_no));
    choose_sky();
    // A revive goes straight back to driving: the brief was read at the level's start.
    if (GameManagerScript::checkpointactive || GameManagerScript::reviveBool)
        show(briefPanel, false);
}

void UIController::choose_level_root() {
    GameManagerScript* manager = gm.get();
    // A scene without level roots holds its one level's content directly.
    if (!manager || manager->ALLlevels.empty()) return;
    // All roots go off first, so whichever ones the scene was saved with, at most the chosen one
    // stays on.
    for (const Ref<GameObject>& root : manager->ALLlevels) show(root, false);
    // "LevelNo" counts from 1: level 5 uses entry 4. With 30 roots, 31 gives index 30 and 0 gives
    // -1, and both fail the range test.
    const int index = level_no - 1;
    if (index >= 0 && index < static_cast<int>(manager->ALLlevels.size())) {
        run_->level_root = manager->ALLlevels[static_cast<std::size_t>(index)];
        show(run_->level_root, true);
    } else {
        // After the last level "LevelNo" is 31: no level to build; the first frame leaves
        // for the menu.
        run_->no_level = true;
        log_warning("LevelNo ", level_no, " names no level; back to the menu");
    }
}

void UIController::choose_sky() {
    const int level = current_level();
    if (level >= 30) return;  // the scene's own sky
    // Levels 1 and 11 have a fixed sky and the others draw one at random on each load. With an
    // empty list nothing is chosen and the scene keeps its own sky.
    const SkyBox* chosen = nullptr;
    if (level == 1 || level == 11)
        chosen = &myskybox;
    else if (!easymodeSkyBox.empty())
        chosen = &at(easymodeSkyBox, Random::index(static_cast<int>(easymodeSkyBox.size())),
                     "easymodeSkyBox");
    if (chosen) SkySettings::instance().set_sky(chosen->zenith, chosen->horizon);
}

void UIController::start() {
    // The result panels mute the listener, and LoadNextLevel() reloads without restoring it, so
    // the new scene has to turn the sound back on.
    AudioListener::set_volume(1);
    if (Text* t = coinstext.get()) t->set_text(std::to_string(PrefsStore::GetInt(keys::Coins)));
    helicop = world().find_object_of_type<transmove>();
    if (GameManagerScript* manager = gm.get())
        if (GameObject* car = manager->Vehicle.get()) cr = car->get_component<CarRotate>();
    // Must come before the hold and the intro: without a level root there is nothing to fly over
    // or drive on, and the routine would run while the menu loads.
    if (run_->no_level) {
        if (GameManagerScript* manager = gm.get()) manager->allowTimer = false;
        show(InGameUI, false);
        BackToMM();
        return;
    }
    // The car waits on the start piece until the countdown lets it go: throttle held through
    // the intro would otherwise drive it off before the race starts.
    if (countdownobj && !GameManagerScript::checkpointactive && !GameManagerScript::reviveBool)
        set_vehicle_kinematic(true);
    run_->intro = start_routine(starting_Shahkaaa());
    Analytics::LogEvent("LevelProgression", "Started", current_level_value());
}

void UIController::update() {
    forward_tilt();
    if (isclaimReward) {
        // claimCoins holds seconds, not coins: the reward text counts from 0 to 500 within one
        // second, showing 250 at 0.5, and the clamp keeps it at 500 afterwards.
        claimCoins += Time::delta_time();
        const float t = std::clamp(claimCoins, 0.0f, 1.0f);
        if (Text* r = rewtxt.get()) r->set_text(std::to_string(static_cast<int>(500.0f * t)));
    }
}

// The keyboard's Q/E (and any other source of the tilt axis) take the tilt buttons' path.
void UIController::forward_tilt() {
    const DrivingAxes* axes = world().service<DrivingAxes>();
    // Only a change is passed on. Sending the axis every frame would let a resting 0 overwrite the
    // angle a HUD button has just set through RotateAngelCar(). At the default tiltInput an axis
    // of 0.5 sends 9 and full tilt 18.
    if (!axes || axes->tilt == run_->last_tilt) return;
    run_->last_tilt = axes->tilt;
    RotateAngelCar(axes->tilt * tiltInput);
}

// --- the vehicle and the main camera ------------------------------------------------------

void UIController::set_vehicle_kinematic(bool kinematic) {
    // A kinematic body does not respond to forces or gravity, which is what keeps the vehicle in
    // place. With no manager, vehicle or rigidbody the call does nothing.
    GameManagerScript* manager = gm.get();
    if (!manager) return;
    if (GameObject* car = manager->Vehicle.get())
        if (Rigidbody* rb = car->get_component<Rigidbody>()) rb->set_kinematic(kinematic);
}

void UIController::end_intro_shots() {
    // Shared by the revive path and the skipped flight. It can run during any of the three shots,
    // so it switches all of them off rather than tracking which one is showing.
    for (const Ref<GameObject>* shot : {&cut_scn_camera1, &cut_scn_camera2, &cut_scn_camera3})
        show(*shot, false);
    show(SkipButton, false);
    show(skipArrow, false);
    if (GameObject* cam = CameraMain.get()) cam->set_active(true);
    release_main_camera();
    show(InGameUI, true);
}

void UIController::release_main_camera() {
    GameObject* cam = CameraMain.get();
    if (!cam) return;
    // The animator is stopped before the brain takes over, as both would otherwise drive the same
    // transform.
    if (Animator* a = cam->get_component<Animator>()) a->set_enabled(false);
    cam->transform().set_parent(nullptr, true);
    if (CameraBrain* brain = cam->get_component<CameraBrain>()) brain->set_enabled(true);
}

// --- the opening ----------------------------------------------------------------------------

Routine UIController::starting_Shahkaaa() {
    if (!GameManagerScript::checkpointactive && !GameManagerScript::reviveBool) {
        // The opening lasts nine seconds, three per shot. The first camera is only ever switched
        // off here, so the scene has to start with it on. The waits use scaled time and therefore
        // stand still during a pause.
        co_await wait_seconds(3);
        show(cut_scn_camera1, false);
        show(cut_scn_camera2, true);
        co_await wait_seconds(3);
        show(cut_scn_camera2, false);
        show(cut_scn_camera3, true);
        co_await wait_seconds(3);
        show(SkipButton, false);
        show(skipArrow, false);
        show(cut_scn_camera3, false);
        if (GameObject* cam = CameraMain.get()) {
            cam->set_active(true);
            if (CameraBrain* brain = cam->get_component<CameraBrain>()) brain->set_enabled(true);
        }
        show(countdownobj, true);
        show(InGameUI, true);
        // A skipped flight has set the vehicle down, started the countdown and its own hold
        // already; turning or holding it again here would yank or freeze a vehicle the
        // countdown may have released.
        const bool skipped = !IsSkipMovement;
        if (GameObject* car = gm ? gm->Vehicle.get() : nullptr; car && !skipped)
            car->transform().set_rotation(Quat::euler(0, -1.25f, 0));
        // From here on the flight can no longer be skipped: a later HelicoptorMoveOff() passes
        // over its landing block and only frees a vehicle that is already racing.
        IsSkipMovement = false;
        co_await wait_seconds(0.75);
        if (!skipped) set_vehicle_kinematic(true);  // held until the countdown lets go
    } else if (GameManagerScript::reviveBool) {
        // Straight back to driving: no shots, no title card, no countdown to wait for.
        end_intro_shots();
        show(levelStartPanel, false);
        show(countdownobj, false);
        show(acc, true);
        if (Button* b = PauseButton.get()) b->set_interactable(true);
        set_vehicle_kinematic(false);
        isStart_racing = true;
        IsSkipMovement = false;
        // awake() and start() have both read the flag by now, so it can be cleared without
        // changing the path this scene took.
        GameManagerScript::reviveBool = false;
    }
}

void UIController::HelicoptorMoveOff() {
    // The flag starts true and is cleared inside, so the landing is carried out at most once per
    // scene even if both the skip button and the flight's end call this.
    if (IsSkipMovement) {
        transmove* mover = helicop.get();
        if (mover) {
            mover->speed = 0;
            mover->set_enabled(false);
        }
        IsSkipMovement = false;
        // The shots end here; the countdown starts under the main camera.
        run_->intro.stop();
        end_intro_shots();
        GameObject* car = gm ? gm->Vehicle.get() : nullptr;
        // Detached before the mover jumps to its first target; a vehicle still parented to it
        // would be carried along.
        if (car) car->transform().set_parent(nullptr, true);
        if (mover && !mover->Target.empty())
            if (GameObject* first = mover->Target.front().get())
                mover->transform().set_position(first->transform().position());
        release_main_camera();
        if (car && HelicopTarget2)
            car->transform().set_position(HelicopTarget2->transform().position());
        if (isrigid) start_routine(hold_vehicle());
        show(countdownobj, true);
        if (car) car->transform().set_rotation(Quat::euler(0, -1.25f, 0));
    }
    // Reached on every call, also when the landing is passed over: once isStart_racing is set, the
    // vehicle is freed whatever hold came before.
    if (isStart_racing) set_vehicle_kinematic(false);
}

Routine UIController::hold_vehicle() {
    co_await wait_seconds(0.75);
    // isrigid is tested again after the wait because two calls could both have started this
    // routine; the first to wake clears it, so the vehicle is held only once.
    if (isrigid) {
        isrigid = false;
        set_vehicle_kinematic(true);
    }
}

void UIController::CarRigidbody() {
    set_vehicle_kinematic(false);
    // Records that the countdown is over, which HelicoptorMoveOff() reads to decide whether it may
    // free the vehicle.
    isStart_racing = true;
}

void UIController::IskinematicFalse() {
    if (Button* b = PauseButton.get()) b->set_interactable(true);
    start_routine(release_after_prompt());
}

Routine UIController::release_after_prompt() {
    // Releases at 0.15 s and again at 0.4 s, so a hold that lands between the two does not leave
    // the vehicle stuck.
    co_await wait_seconds(0.15);
    set_vehicle_kinematic(false);
    co_await wait_seconds(0.25);
    set_vehicle_kinematic(false);
}

void UIController::AccelChanged() {
    show(acc, false);
    show(acc1, true);
}

void UIController::RotateAngelCar(float f) {
    if (CarRotate* rotate = cr.get()) rotate->rotateangle = f;
}

// --- tutorial, pause and scene changes -------------------------------------------------------

void UIController::click() {
    if (AudioSource* s = get_component<AudioSource>()) s->play();
}

void UIController::HintOk() {
    click();
    StartLevel();
    show(briefPanel, false);
}

void UIController::StartLevel() {
    click();
    Time::set_time_scale(1);
    show(InGameUI, true);
    // tut refers to a flag in the statics, so a reload after the tutorial does not show it again.
    if (tut && TutorialPanel) start_routine(tutorial());
    show(levelStartPanel, false);
}

void UIController::BriefEndOk() {
    show(MideBriefPanel, false);
    Time::set_time_scale(1);
}

Routine UIController::tutorial() {
    // Cleared before the first wait, so a second StartLevel() in that half second cannot start
    // another tutorial.
    tut = false;
    // The waits count real seconds because time scale is 0 while the three hints show; a scaled
    // wait would never end and the game would stay frozen. The whole sequence takes 9.5 s, the
    // first half second of it with the game running.
    co_await wait_real_seconds(0.5);
    Time::set_time_scale(0);
    show(TutorialPanel, true);
    show(throttle, true);
    co_await wait_real_seconds(3);
    show(throttle, false);
    show(airbrakes, true);
    co_await wait_real_seconds(3);
    show(airbrakes, false);
    show(tilt, true);
    co_await wait_real_seconds(3);
    show(tilt, false);
    show(TutorialPanel, false);
    Time::set_time_scale(1);
}

void UIController::PauseGame() {
    click();
    // Freezes physics and the routines that wait in scaled time, such as the intro and the
    // vehicle's hold; they go on from the same point when ResumeGame() restores the scale.
    Time::set_time_scale(0);
    show(InGameUI, false);
    show(PausePanel, true);
    show(countdownobj, false);
    if (AdsManager* a = ads()) {
        a->SHOW_INTERTITIAL(AdPlacement::OnPause);
        a->SHOW_BANNER(AdPlacement::OnPause);
    }
    log_debug("paused on level ", current_level());
    Analytics::LogEvent("LevelProgression", "Pause", current_level_value());
}

namespace {
void set_listener_enabled(const Ref<GameObject>& cam, bool on) {
    if (GameObject* c = cam.get())
        if (AudioListener* l = c->get_component<AudioListener>()) l->set_enabled(on);
}
}  // namespace

void UIController::ResumeGame() {
    if (AdsManager* a = ads()) a->SHOW_BANNER(AdPlacement::MainMenu);
    AudioListener::set_volume(1);
    click();
    Time::set_time_scale(1);
    show(countdownobj, true);
    set_listener_enabled(CameraMain, true);
    show(InGameUI, true);
    show(PausePanel, false);
    Analytics::LogEvent("LevelProgression", "Resume", current_level_value());
}

void UIController::StartLevelsub() {
    Time::set_time_scale(0);
    set_listener_enabled(CameraMain, false);
    show(InGameUI, false);
    show(PausePanel, true);
    Analytics::LogEvent("LevelProgression", "Pause", Analytics::level(levelunlocked));
    Time::set_time_scale(1);
    set_listener_enabled(CameraMain, true);
    show(InGameUI, true);
    show(PausePanel, false);
}

void UIController::Restart() {
    AudioListener::set_volume(1);
    show(loading, true);
    if (AdsManager* a = ads()) a->SHOW_BANNER(AdPlacement::MainMenu);
    click();
    // The button may be pressed while paused, and time scale is not part of the scene, so without
    // this the reloaded level could start frozen.
    Time::set_time_scale(1);
    SceneManager::reload_active_scene();
    Analytics::LogEvent("LevelProgression", "Restart", current_level_value());
}

// The completion has already moved "LevelNo" on: choose the level just played again, as the
// menu's level button chooses one, then load it.
void UIController::ReplayLevel() {
    // After completing level 5 the static and the store both say 6, but level_no still says 5.
    // Both are put back before Restart(), because the reloaded scene reads "LevelNo" for its root
    // and the static for its sky.
    current_level() = level_no;
    PrefsStore::SetInt(keys::LevelNo, level_no);
    Restart();
}

void UIController::TakeExtraTime() {
    click();
    GameManagerScript* manager = gm.get();
    // The offer must be visible to count, so a press that arrives after it has been hidden adds no
    // time.
    if (!manager || !extraTime || !extraTime->active_in_hierarchy()) return;
    manager->UpdateTime(kExtraSeconds);  // which hides the offer
    extraTime = {};                      // taken: the clock's next 00:22 offers nothing
}

void UIController::EnemyKilled() {
    GameObject* notice = KillNotice.get();
    GameManagerScript* manager = gm.get();
    if (!notice || !manager) return;
    std::string line = "ALL ENEMIES DOWN";
    // With 2 of 5 down the notice reads "ENEMY DOWN 2 / 5". The manager's count has to include
    // this kill before the event arrives, or the last one would not read as the last.
    if (manager->EnemiesKilled < manager->Total_Enemies)
        line = "ENEMY DOWN " + std::to_string(manager->EnemiesKilled) + " / " +
               std::to_string(manager->Total_Enemies);
    if (Text* t = notice->get_component_in_children<Text>(true)) t->set_text(line);
    notice->set_active(false);  // a second kill within 2 s shows afresh
    notice->set_active(true);
}

void UIController::BackToMM() {
    // Also called from start() when no level was built, so it cannot assume that a level or a
    // vehicle exists.
    if (AdsManager* a = ads()) a->HIDE_BANNER();
    AudioListener::set_volume(1);
    show(loading, true);
    click();
    Time::set_time_scale(1);
    statics().menu.DirectLS = true;
    SceneManager::load_scene(1);
    Analytics::LogEvent("LevelProgression", "BackToMainMenu", current_level_value());
}

// --- HUD counters ---------------------------------------------------------------------------

void UIController::CoinsCollect() {
    // Collected coins stay in this member until the level is completed, and only the display adds
    // them to the stored total: with 200 stored, the third coin shows 203 while the store still
    // holds 200.
    ++coinsno;
    temp = saturating_add(PrefsStore::GetInt(keys::Coins), coinsno);
    if (Text* t = coinstext.get()) t->set_text(std::to_string(temp));
}

void UIController::UpdateCoins() {
    if (Text* t = coinstext.get()) t->set_text(std::to_string(PrefsStore::GetInt(keys::Coins)));
}

void UIController::UpdateDriftPoints() {
    ++score_temp;
    if (Text* t = DriftText.get()) t->set_text("+" + std::to_string(score_temp));
    // Each call adds one point, so the equality test cannot be jumped over; raising the step would
    // need a >= here. The text keeps "+1000" until the next point shows "+1". Points short of 1000
    // are not stored and end with the scene.
    if (score_temp == 1000) {
        PrefsStore::AddInt(keys::Coins, 1000);
        UpdateCoins();
        score_temp = 0;
    }
}

// --- results and progression ---------------------------------------------------------------

void UIController::LevelComlete() {
    AudioListener::set_volume(0);
    log_debug("UiComplete");
    // The reward count-up in update() runs on scaled time, so it needs a running clock.
    Time::set_time_scale(1);
    show(LevelCompleteP, true);
    show(extraTime, false);
    isclaimReward = true;
    start_routine(complete_panel());
    show(InGameUI, false);

    const int u = PrefsStore::GetInt(keys::LevelsUnlockedOnResults);
    int& level = current_level();
    // Copied before level, a reference into the statics, is changed below; the tests and the
    // stored values must all use the level that was played.
    const int played = level;
    Analytics::LogEvent("LevelProgression", "Complete", Analytics::level(played));
    // Replaying an older level moves only "LevelNo": with 7 unlocked, finishing 3 selects 4 and
    // leaves 7 unlocked. Finishing 7 itself takes the last branch and sets both to 8. Once 30 is
    // unlocked, finishing 12 selects 13, and finishing 30 sets both to 31, which names no level
    // and leads back to the menu.
    if (played < u || u >= 30) {
        if (played < 30) {
            level = played + 1;
            PrefsStore::SetInt(keys::LevelNo, played + 1);
        } else if (played == 30) {
            level = 31;
            PrefsStore::SetInts({{keys::LevelsUnlocked.name, 31}, {keys::LevelNo.name, 31}});
            levelunlocked = 31;
        }
    } else {
        level = played + 1;
        PrefsStore::SetInts(
            {{keys::LevelsUnlocked.name, played + 1}, {keys::LevelNo.name, played + 1}});
        levelunlocked = PrefsStore::GetInt(keys::LevelsUnlocked);
    }
    // This is where the coins picked up on the way are stored, together with the 500 the panel
    // counts up: three coins add 503.
    PrefsStore::AddInt(keys::Coins, saturating_add(coinsno, 500));
    if (AdsManager* a = ads()) a->SHOW_INTERTITIAL(AdPlacement::OnSuccess);
    // A played level counts toward the rate prompt.
    if (SC_Manager* rate = SC_Manager::SC_Instance.get()) rate->RateUsPanelEvent();
}

Routine UIController::complete_panel() {
    // Real seconds, so the panel's animation starts on time whatever the time scale is.
    co_await wait_real_seconds(1);
    if (GameObject* panel = LevelCompleteP.get(); panel && panel->transform().child_count() > 0)
        if (Animator* a = panel->transform().child(0).game_object().get_component<Animator>())
            a->set_enabled(true);
    if (AdsManager* a = ads()) a->SHOW_BANNER(AdPlacement::OnSuccess);
}

void UIController::LevelFailed() {
    // Nothing is written to the store on a failure: coins picked up in this run are not paid out,
    // and "LevelNo" stays, so a reload builds the same level.
    AudioListener::set_volume(0);
    show(LevelFailedP, true);
    show(extraTime, false);  // no offer over the panel
    if (AdsManager* a = ads()) {
        a->SHOW_INTERTITIAL(AdPlacement::OnFailure);
        a->SHOW_BANNER(AdPlacement::OnFailure);
    }
    show(InGameUI, false);
    Analytics::LogEvent("LevelProgression", "Failed", current_level_value());
}

void UIController::LoadNextLevel() {
    show(loading, true);
    if (AdsManager* a = ads()) a->HIDE_BANNER();
    Time::set_time_scale(1);
    start_routine(next_level());
}

Routine UIController::next_level() {
    co_await wait_real_seconds(2);
    // LevelComlete() has already stored the next "LevelNo", so reloading this same scene builds
    // the next level. After level 30 levelunlocked is 31 and the menu opens instead.
    if (levelunlocked <= 30) {
        SceneManager::reload_active_scene();
    } else {
        statics().menu.DirectLS = true;
        SceneManager::load_scene(1);
    }
    Analytics::LogEvent("LevelProgression", "NextLevel", current_level_value());
}

void UIController::RevivePlayer() {
    AudioListener::set_volume(1);
    // Both flags are static and so survive the reload. They must be set before Restart_Player()
    // loads the scene, where awake() hides the brief and the opening routine takes its short path.
    GameManagerScript::checkpointactive = true;
    GameManagerScript::reviveBool = true;
    Restart_Player();
}

void UIController::Restart_Player() {
    AudioListener::set_volume(1);
    click();
    Time::set_time_scale(1);
    SceneManager::reload_active_scene();
    show(loading, true);
    Analytics::LogEvent("LevelDesignEvents", "Revive", Analytics::level(levelunlocked));
}

void UIController::GiveCoins(int c) {
    // Stored first, since UpdateCoins() reads the total back from the store.
    PrefsStore::AddInt(keys::Coins, c);
    if (GameObject* notice = showCoins.get())
        if (Text* t = notice->get_component_in_children<Text>(true)) t->set_text(std::to_string(c));
    UpdateCoins();
    show(showCoins, true);
    start_routine(hide_coin_notice());
}

Routine UIController::hide_coin_notice() {
    co_await wait_seconds(5);
    show(showCoins, false);
}

void UIController::WatchVideo(std::string value) {
    // "showad" closes the popup just as "hidePopup" does; no video is started from here, and any
    // other value is ignored.
    if (value == "showpopup")
        show(RewardVideoPOpup, true);
    else if (value == "hidePopup" || value == "showad")
        show(RewardVideoPOpup, false);
}

void UIController::bind(OperationTable<UIController>& ops) {
    ops.add("HintOk", &UIController::HintOk)
        .add("StartLevel", &UIController::StartLevel)
        .add("BriefEndOk", &UIController::BriefEndOk)
        .add("PauseGame", &UIController::PauseGame)
        .add("ResumeGame", &UIController::ResumeGame)
        .add("StartLevelsub", &UIController::StartLevelsub)
        .add("Restart", &UIController::Restart)
        .add("ReplayLevel", &UIController::ReplayLevel)
        .add("TakeExtraTime", &UIController::TakeExtraTime)
        .add("EnemyKilled", &UIController::EnemyKilled)
        .add("BackToMM", &UIController::BackToMM)
        .add("HelicoptorMoveOff", &UIController::HelicoptorMoveOff)
        .add("CarRigidbody", &UIController::CarRigidbody)
        .add("AccelChanged", &UIController::AccelChanged)
        .add("RotateAngelCar", &UIController::RotateAngelCar)
        .add("UpdateDriftPoints", &UIController::UpdateDriftPoints)
        .add("CoinsCollect", &UIController::CoinsCollect)
        .add("UpdateCoins", &UIController::UpdateCoins)
        .add("IskinematicFalse", &UIController::IskinematicFalse)
        .add("LevelComlete", &UIController::LevelComlete)
        .add("LevelFailed", &UIController::LevelFailed)
        .add("LoadNextLevel", &UIController::LoadNextLevel)
        .add("RevivePlayer", &UIController::RevivePlayer)
        .add("Restart_Player", &UIController::Restart_Player)
        .add("GiveCoins", &UIController::GiveCoins)
        .add("WatchVideo", &UIController::WatchVideo);
}

namespace {
// What it needs from the scene to act; the rest it reads behind a null check.
const bool kReferencesDeclared = declare_references<UIController>([](const UIController& c, ReferenceCheck& r) {
    r.need("InGameUI", c.InGameUI);
    r.need("PausePanel", c.PausePanel);
    r.need("PauseButton", c.PauseButton);
    r.need("LevelCompleteP", c.LevelCompleteP);
    r.need("LevelFailedP", c.LevelFailedP);
    r.need("countdownobj", c.countdownobj);
    r.need("gm", c.gm);
    r.need("coinstext", c.coinstext);
    r.need("levelNoGP", c.levelNoGP);
});
}  // namespace

}  // namespace sr
