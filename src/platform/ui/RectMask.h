#pragma once
// Clips what is drawn below its object to the object's rectangle, and keeps the pointer from
// reaching what lies outside it (a scroll view's viewport).

#include "platform/core/Component.h"

namespace sr {

class RectMask : public Component {};

}  // namespace sr
