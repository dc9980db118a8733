#pragma once
// Relays drags of the first touch as the process-wide event MouseMoved(x, y) with the
// pointer axes "Mouse X" and "Mouse Y" of the frame. Subscribers unsubscribe before they go.

#include <functional>

#include "platform/core/Component.h"

namespace sr {

class InputManager : public Component {
  public:
    using MouseMovedHandler = std::function<void(float, float)>;

    float _xMovement = 0;
    float _yMovement = 0;

    // Returns the id to unsubscribe with.
    static int subscribe_MouseMoved(MouseMovedHandler handler);
    static void unsubscribe_MouseMoved(int id);
    static bool has_MouseMoved_subscribers();

    void update() override;
};

}  // namespace sr
