#pragma once
// The settings' pedals switch: steps "TouchControls" through AUTO (shown once the screen is
// touched), ON and OFF, and shows the choice on its label.

#include "platform/core/Component.h"

namespace sr {

class Text;

class TouchPedalsToggle : public Component {
  public:
    Ref<Text> label;

    void Toggle();
    void start() override;

    static const char* label_for(int setting);
    static void bind(OperationTable<TouchPedalsToggle>& ops);

  private:
    void show();
};

}  // namespace sr
