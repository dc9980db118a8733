#pragma once
// The splash scene: shows the loading overlay for 1.5 s and loads the menu. The retry
// button of the no-connection popup checks reachability and, when online, fades through the
// connecting overlay and the consent screen to the menu.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class splash : public Component {
  public:
    Ref<GameObject> fadePanel;
    Ref<GameObject> Consent;
    Ref<GameObject> loading;
    Ref<GameObject> InternetConnectionPopup;
    Ref<GameObject> connecting;

    void start() override;

    void RetryConnection();

    static void bind(OperationTable<splash>& ops);

  private:
    Routine load_menu();
    Routine WaitforConnecting();
    void toggle_fade();
};

}  // namespace sr
