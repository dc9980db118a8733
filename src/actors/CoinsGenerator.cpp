/*
 * Polls keys in update for camera flight and removal, while the mouse handlers move the object
 * itself. on_mouse_down must run before on_mouse_drag, because it stores the depth and grab offset
 * that each drag step reads. The coins laid by lay_coins are kept in CoinsToDelete, which holds
 * one grid at a time, so remove_last_coins can undo just the latest.
 */
#include "actors/CoinsGenerator.h"
#include "actors/Spawn.h"

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace sr {

namespace {
Camera& main_camera() {
    Camera* cam = Camera::main();
    if (!cam) throw ContentFault("no main camera");
    return *cam;
}
}  // namespace

void CoinsGenerator::update() {
    // Without a main camera the flight is skipped but removal still works; the mouse handlers
    // throw instead.
    if (Camera* cam = Camera::main()) {
        const float step = CameraSpeed * Time::delta_time();
        Vec3 move;
        if (Input::key(Key::Q)) move.x -= step;
        if (Input::key(Key::E)) move.x += step;
        if (Input::key(Key::W)) move.y += step;
        if (Input::key(Key::S)) move.y -= step;
        if (Input::key(Key::A)) move.z -= step;
        if (Input::key(Key::D)) move.z += step;
        cam->transform().translate(move, Space::World);
    }
    if (Input::key_down(Key::K)) remove_last_coins();
}

void CoinsGenerator::remove_last_coins() {
    for (const Ref<GameObject>& coin : CoinsToDelete)
        if (GameObject* c = coin.get()) world().destroy(*c);
    CoinsToDelete.clear();
}

void CoinsGenerator::on_mouse_down() {
    Camera& cam = main_camera();
    screenPoint = cam.world_to_screen_point(transform().position());
    const Vec2 m = Input::mouse_position();
    // Keeps the grabbed point under the pointer: without the offset the object's origin would jump
    // to the mouse at the first drag.
    offset = transform().position() - cam.screen_to_world_point({m.x, m.y, screenPoint.z});
}

void CoinsGenerator::on_mouse_drag() {
    Camera& cam = main_camera();
    const Vec2 m = Input::mouse_position();
    const Vec3 p = cam.screen_to_world_point({m.x, m.y, screenPoint.z}) + offset;
    const Vec3 track = Track->transform().position();
    // X stays on the track's origin whatever the mouse does; Z follows it, and so does Y unless
    // locked.
    transform().set_position({track.x, LockYPosition ? track.y + YLockoffset : p.y, p.z});
    if (Input::key_down(Key::X)) lay_coins();
}

void CoinsGenerator::lay_coins() {
    CoinsToDelete.clear();  // the previous grid stays
    const GameObject& coin = *Coin;
    const Vec3 here = transform().position();
    for (int i = 0; i < NoOfCoinsToGenerateOnY; ++i) {
        for (int j = 0; j < NoOfCoinsToGenerateOnX; ++j) {
            // Columns run along Z and rows along Y: with the object at z 10 and GapOnX 2, three
            // columns start out at z 12, 14 and 16.
            InstanitiatePosition = {here.x, here.y + GaponY * static_cast<float>(i),
                                    here.z + GapOnX * static_cast<float>(j) + 2};
            GameObject& c = spawn(world(), coin, InstanitiatePosition, Quat::identity());
            c.transform().set_rotation(Quat::euler(CoinRotation));
            if (GameObject* container = CoinsContainer.get())
                c.transform().set_parent(&container->transform(), true);
            CoinsToDelete.push_back(c);
            RaycastHit hit;
            const bool grounded = Physics::raycast(
                {.origin = c.transform().position(), .direction = Vec3::down()}, hit);
            // A coin whose ray hits nothing keeps its grid height.
            if (grounded && !InAir) {
                log_debug("coin on ", hit.collider ? hit.collider->name() : std::string("?"));
                c.transform().set_position(hit.point);
                c.transform().set_local_position(c.transform().local_position() +
                                                 Vec3(0, OffsetFromGround, 0));
            }
        }
    }
}

}  // namespace sr
