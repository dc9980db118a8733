/*
 * Keeps the fill amount within 0..1 for direct callers and the bound operation alike, taking NaN
 * as 0.
 */
#include "platform/ui/Image.h"

#include <cmath>

namespace sr {

void Image::set_fill_amount(float amount) {
    fill_amount_ = std::isnan(amount) ? 0.0f : clamp01(amount);
}

void Image::bind(OperationTable<Image>& ops) {
    ops.add("SetFillAmount", &Image::set_fill_amount);
}

}  // namespace sr
