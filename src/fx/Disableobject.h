#pragma once
// A timed prompt: each time it is enabled, `time` scaled seconds later it releases the
// player's vehicle through the in-level controller, plays its sound, raises its callbacks and
// switches itself off. With `destroy` it only destroys its object.

#include "platform/core/Component.h"

namespace sr {

class AudioSource;
class UIController;

class Disableobject : public Component {
  public:
    // The callbacks set in the scene, without arguments.
    using TriggerEvents = Event;

    bool destroy = false;
    float time = 0;
    Ref<AudioSource> counteraudio;
    Ref<UIController> ui;
    TriggerEvents thisdone;

    void awake() override;
    void on_enable() override;
    void objClosed();

    static void bind(OperationTable<Disableobject>& ops);

  private:
    Routine count_down();
};

}  // namespace sr
