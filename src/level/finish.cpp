/*
 * Ends the drive when the player's collider reaches the trigger: the car is set on the line, then
 * a routine plays three camera shots and hands over to the level manager. finish_shots relies on
 * gm, which on_trigger_enter looks up before starting it. Each shot camera is switched off before
 * the next is placed and switched on.
 */
#include "level/finish.h"

#include "level/CarController.h"
#include "level/GameManagerScript.h"
#include "level/PlayerTag.h"
#include "level/UIController.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/TweenPosition.h"

namespace sr {

namespace {
void show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->set_active(on);
}
}  // namespace

void finish::on_trigger_enter(Collider& other) {
    if (!is_player(other)) return;
    if (!gm) gm = world().find_object_of_type<GameManagerScript>();
    GameManagerScript& manager = *gm;
    GameObject* car = manager.Vehicle.get();
    if (car)
        if (Rigidbody* rb = car->get_component<Rigidbody>()) rb->set_drag(10);
    // The collider may sit on a child of the vehicle: the vehicle itself is put on the line.
    Rigidbody* moved = other.attached_rigidbody();
    GameObject& mover = moved ? moved->game_object() : other.game_object();
    mover.transform().set_position(transform().position());
    if (car)
        if (CarController* c = car->get_component<CarController>()) c->restestCar = true;
    if (UIController* ui = manager.ui.get())
        if (GameObject* hud = ui->InGameUI.get()) hud->set_active(false);
    start_routine(finish_shots());
}

void finish::take_shot(const Ref<GameObject>& camera, int shot) {
    GameObject* cam = camera.get();
    if (!cam) return;
    // The shot number indexes shotOffsets, so it must be 0 to 2. With the line at (0, 0, 100),
    // shot 1 stands at (-12, 8, 120).
    cam->transform().set_position(transform().position() + shotOffsets[shot]);
    const GameManagerScript* manager = gm.get();
    const GameObject* car = manager ? manager->Vehicle.get() : nullptr;
    // The aim is taken once, after the camera has been moved, since the direction depends on where
    // it stands. Without a vehicle it looks at the line itself.
    cam->transform().look_at(car ? car->transform().position() : transform().position());
    cam->set_active(true);
}

Routine finish::finish_shots() {
    co_await wait_seconds(1.5);
    GameManagerScript& manager = *gm;
    UIController* ui = manager.ui.get();
    GameObject* main_camera = ui ? ui->CameraMain.get() : nullptr;
    if (main_camera)
        if (CameraBrain* brain = main_camera->get_component<CameraBrain>())
            brain->set_enabled(false);
    if (GameObject* car = manager.Vehicle.get()) {
        TweenPosition* tween = car->get_component<TweenPosition>();
        // A tween already on the car is reused and otherwise one is added, so the vehicle needs no
        // setup for this.
        if (!tween) tween = &car->add_component<TweenPosition>();
        tween->world_space = true;
        // Both ends are world positions taken from where the car is now, so it rises straight up
        // by kLift.
        tween->from = car->transform().position();
        tween->to = tween->from + Vec3{0, kLift, 0};
        tween->reset_to_beginning();
        tween->play_forward();
    }
    if (main_camera) main_camera->set_active(false);
    take_shot(cut_scn_camera1, 0);
    show(manager.CMstate, false);
    co_await wait_seconds(3);
    show(cut_scn_camera1, false);
    take_shot(cut_scn_camera2, 1);
    co_await wait_seconds(3);
    show(cut_scn_camera2, false);
    take_shot(cut_scn_camera3, 2);
    co_await wait_seconds(2);
    // Started on the manager, so the completion runs as the manager's routine and not as one of
    // this object's.
    if (GameManagerScript* m = gm.get()) m->start_routine(m->LevelComplete());
}

}  // namespace sr
