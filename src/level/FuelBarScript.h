#pragma once
// Editor data only: the fuel bar image of a level.

#include "platform/core/Component.h"

namespace sr {

class Image;

class FuelBarScript : public Component {
  public:
    Ref<Image> fuelBar;
};

}  // namespace sr
