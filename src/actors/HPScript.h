#pragma once
// Holds the health text of its object. Given the HUD's health bar, it shows the bar's health
// as a number (0-100, a part point rounded up: a car still alive never reads 0).

#include "platform/core/Component.h"

namespace sr {

class Image;
class Text;

class HPScript : public Component {
  public:
    Ref<Text> HP;
    Ref<Image> bar;

    void start() override;
    void update() override;

    static int shown_health(float fill);
};

}  // namespace sr
