/*
 * Hands the helicopter over in two steps: the trigger stops its carrier and has the level manager
 * act, then a delayed MoveHeli sends it on. The parent of the touching collider is kept in g
 * between the two.
 */
#include "actors/helcopterlanding.h"

#include "actors/transmove.h"
#include "level/GameManagerScript.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace sr {

namespace {
transmove& carrier(GameObject& heli) {
    transmove* t = heli.get_component<transmove>();
    if (!t) throw ContentFault(heli.name() + " has no transmove");
    return *t;
}
}  // namespace

void helcopterlanding::start() {
    gm = world().find_object_of_type<GameManagerScript>();
    anim = get_component<Animator>();
}

void helcopterlanding::on_trigger_enter(Collider& other) {
    GameObject& entering = other.game_object();
    if (!entering.compare_tag("helicopter")) return;
    Transform* parent = entering.transform().parent();
    if (!parent) throw ContentFault("the helicopter collider has no parent");
    g = parent->game_object();
    transmove& heli = carrier(*g);
    // MoveHeli sets this index, so 1 marks a helicopter already sent off, which must not be
    // stopped again.
    if (heli.currentTarget == 1) {
        entering.set_active(false);
        return;
    }
    // Its transmove does the flying, so disabling that holds it in place.
    heli.set_enabled(false);
    GameManagerScript& manager = *gm;
    if (Animator* a = manager.get_component<Animator>()) a->play("stop");
    manager.CarParentNull();
    invoke("MoveHeli", 1);
}

void helcopterlanding::MoveHeli() {
    // If the helicopter is gone after the wait, the pad still switches off.
    if (GameObject* heli_object = g.get()) {
        transmove& heli = carrier(*heli_object);
        heli.set_enabled(true);
        heli.currentTarget = 1;
        heli.speed = 60;
    }
    game_object().set_active(false);
}

void helcopterlanding::bind(OperationTable<helcopterlanding>& ops) {
    ops.add("MoveHeli", &helcopterlanding::MoveHeli);
}

}  // namespace sr
