#pragma once
// The settings' ghost switch: flips "GhostOn" and shows the choice on its label.

#include "platform/core/Component.h"

namespace sr {

class Text;

class GhostToggle : public Component {
  public:
    Ref<Text> label;

    void Toggle();
    void start() override;

    static void bind(OperationTable<GhostToggle>& ops);

  private:
    void show();
};

}  // namespace sr
