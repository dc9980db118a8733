#pragma once
// The menu scene's entry screen: decides how the menu comes into view. Back from a level
// the menu shows at once; the first showing in a process shows the disclaimer for 3 s and
// fades in 2 s later; a later showing skips the disclaimer. Back from a level that opened a
// new mode, the menu opens straight at the modes.
//
// Its own object carries the full-screen backdrop image.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class loading : public Component {
  public:
    Ref<GameObject> Mainmenu;
    Ref<GameObject> fadePanel;
    Ref<GameObject> disclaimer;
    Ref<GameObject> ConsentPrefab;

    void start() override;

    static void bind(OperationTable<loading>& ops);

  private:
    Routine st();
    void toggle_fade();
    void show_menu();
    void hide_backdrop();
};

}  // namespace sr
