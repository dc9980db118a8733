#pragma once
// A price's coin icon, on the price label's object: shown while the carousel shows the label
// (it switches the text on and off, not the object).

#include "platform/core/Component.h"

namespace sr {

class Image;
class Text;

class PriceTag : public Component {
  public:
    Ref<Text> label;
    Ref<Image> coin;

    void late_update() override;
};

}  // namespace sr
