#pragma once
// The label over the daily reward's wait: shown only while there is a wait to read.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace sr {

class Text;

class DailyWaitLabel : public Component {
  public:
    Ref<Text> wait;
    Ref<GameObject> label;

    void update() override;

    static void bind(OperationTable<DailyWaitLabel>&) {}
};

}  // namespace sr
