/*
 * Runs the start countdown as a routine over three stages and ends by handing the car to the
 * player. Progress lives in run_ rather than in the routine, so on_disable can bank the time a
 * digit has left and on_enable can start a new routine from the same stage. Both the full run and
 * the skip set done, after which switching the object off and on starts nothing.
 */
#include "level/countdown.h"

#include <algorithm>

#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelAnimation.h"

namespace sr {

namespace {
void show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->set_active(on);
}
void animate(const Ref<GameObject>& g) {
    if (GameObject* o = g.get()) {
        o->set_active(true);
        if (PanelAnimation* p = o->get_component<PanelAnimation>()) p->play();
    }
}
}  // namespace

void countdown::start() {
    gm = world().find_object_of_type<GameManagerScript>();
    run_->started = true;
    co = start_routine(run_countdown(false));
}

void countdown::on_enable() {
    // If this comes before start, started is still false, so the first routine is launched by
    // start alone and two never run together.
    if (!run_->started || run_->done) return;
    co = start_routine(run_countdown(true));
}

void countdown::on_disable() {
    if (!run_->started || run_->done) return;
    // A digit switched off 1.0 s in keeps 2.5 - 1.0 = 1.5 s. A second pause 0.5 s after the resume
    // leaves 1.0, because stage_started is set again each time.
    const double shown = Time::time() - run_->stage_started;
    run_->stage_left = std::max(0.0, run_->stage_left - shown);
}

void countdown::release_vehicle() {
    if (!gm) gm = world().find_object_of_type<GameManagerScript>();
    GameManagerScript* manager = gm.get();
    if (!manager) return;
    if (GameObject* car = manager->Vehicle.get())
        if (Rigidbody* rb = car->get_component<Rigidbody>()) rb->set_kinematic(false);
}

void countdown::make_pause_pressable() {
    if (!gm) gm = world().find_object_of_type<GameManagerScript>();
    GameManagerScript* manager = gm.get();
    UIController* ui = manager ? manager->ui.get() : nullptr;
    if (ui)
        if (Button* b = ui->PauseButton.get()) b->set_interactable(true);
}

Routine countdown::run_countdown(bool resume) {
    const Ref<GameObject>* layers[3][2] = {{&three, &three_1}, {&two, &two_1}, {&one, &one_1}};
    while (run_->stage < 3) {
        const int s = run_->stage;
        // A resumed digit is already open, so it gets no second beep and no fresh 2.5 s; the flag
        // is then cleared so that later digits open normally.
        if (!resume) {
            if (s > 0) {
                show(*layers[s - 1][0], false);
                show(*layers[s - 1][1], false);
            }
            animate(*layers[s][0]);
            animate(*layers[s][1]);
            GameSounds::play(world(), GameSounds::countdown());
            run_->stage_left = kDigitSeconds;
        }
        resume = false;
        run_->stage_started = Time::time();
        co_await wait_seconds(run_->stage_left);
        ++run_->stage;
    }
    run_->done = true;
    GameSounds::play(world(), GameSounds::go());
    show(one, false);
    show(one_1, false);
    show(skipButton, false);
    show(accelbutton, true);
    make_pause_pressable();
    release_vehicle();
    show(startingShashka, false);
}

void countdown::cutscnSkip() {
    // The running countdown has to stop first, or it would go on opening digits; stage 3 makes
    // digit() return 0.
    co.stop();
    run_->done = true;
    run_->stage = 3;
    start_routine(skip());
}

Routine countdown::skip() {
    release_vehicle();
    GameSounds::play(world(), GameSounds::go());
    // A skip can come during any digit, so all six layers are hidden, not just the last pair as at
    // the normal end.
    for (const Ref<GameObject>* g : {&three, &three_1, &two, &two_1, &one, &one_1}) show(*g, false);
    make_pause_pressable();
    show(skipButton, false);
    show(accelbutton, true);
    co_await wait_seconds(0.5);
    show(startingShashka, false);
}

void countdown::bind(OperationTable<countdown>& ops) {
    ops.add("cutscnSkip", &countdown::cutscnSkip);
}

}  // namespace sr
