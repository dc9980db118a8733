/*
 * Keeps one process-wide list of callbacks and, while the first touch is dragging, passes them the
 * frame's pointer movement. Subscribing hands out an id, and only that id removes the callback
 * again.
 */
#include "actors/InputManager.h"

#include <utility>
#include <vector>

#include "platform/input/Input.h"

namespace sr {

namespace {
struct Subscriber {
    int id;
    InputManager::MouseMovedHandler fn;
};
std::vector<Subscriber>& subscribers() {
    static std::vector<Subscriber> list;
    return list;
}
int next_id = 0;
}  // namespace

int InputManager::subscribe_MouseMoved(MouseMovedHandler handler) {
    // The counter rises before use, so the first id is 1 and removed ids are not handed out again.
    subscribers().push_back({++next_id, std::move(handler)});
    return next_id;
}

void InputManager::unsubscribe_MouseMoved(int id) {
    auto& list = subscribers();
    std::erase_if(list, [id](const Subscriber& s) { return s.id == id; });
}

bool InputManager::has_MouseMoved_subscribers() {
    return !subscribers().empty();
}

void InputManager::update() {
    if (Input::touch_count() < 1 || Input::touch(0).phase != TouchPhase::Moved) return;
    _xMovement = Input::axis("Mouse X");
    _yMovement = Input::axis("Mouse Y");
    // A copy: a handler may unsubscribe while it runs.
    std::vector<Subscriber> list = subscribers();
    for (const Subscriber& s : list) s.fn(_xMovement, _yMovement);
}

}  // namespace sr
