#pragma once
// The menu's small helper: button sounds and panel animations, nothing else.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class MainMenuController : public Component {
  public:
    Ref<GameObject> loading;
    std::vector<Ref<GameObject>> LSPanel;

    void start() override;

    void PlayButton();
    void More();
    void Rate();
    void BackToMM();
    void LoadLevel();

    static void bind(OperationTable<MainMenuController>& ops);

  private:
    void click();
};

}  // namespace sr
