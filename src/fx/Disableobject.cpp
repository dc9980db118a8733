/*
 * Runs the prompt's count-down as a routine, while objClosed raises the same callbacks without
 * waiting.
 */
#include "fx/Disableobject.h"

#include "level/UIController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

namespace sr {

void Disableobject::awake() {
    // The lookup replaces any controller set in the scene.
    ui = world().find_object_of_type<UIController>();
}

void Disableobject::on_enable() {
    start_routine(count_down());
}

void Disableobject::objClosed() {
    thisdone.invoke();
}

Routine Disableobject::count_down() {
    co_await wait_seconds(time);
    if (destroy) {
        world().destroy(game_object());
        // Ends here, so a destroyed prompt neither releases the vehicle nor raises callbacks.
        co_return;
    }
    if (UIController* c = ui.get()) c->IskinematicFalse();
    if (AudioSource* s = counteraudio.get()) s->play();
    thisdone.invoke();
    game_object().set_active(false);
}

void Disableobject::bind(OperationTable<Disableobject>& ops) {
    ops.add("objClosed", &Disableobject::objClosed);
}

}  // namespace sr
