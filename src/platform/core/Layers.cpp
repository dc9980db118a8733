/*
 * Keeps one process-wide table of 32 layer names, which lookups read and set_name changes, and
 * turns layer numbers into bit masks.
 */
#include "platform/core/Layers.h"

#include <array>

namespace sr {

namespace {
std::array<std::string, 32>& names() {
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return n;
}
}  // namespace

// The empty check keeps an empty name from matching an unnamed slot such as 3. With duplicate
// names the lowest layer wins.
int Layers::name_to_layer(std::string_view name) {
    auto& n = names();
    for (int i = 0; i < 32; ++i)
        if (!n[static_cast<std::size_t>(i)].empty() && n[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

const std::string& Layers::layer_to_name(int layer) {
    static const std::string none;
    return layer < 0 || layer > 31 ? none : names()[static_cast<std::size_t>(layer)];
}

void Layers::set_name(int layer, std::string name) {
    if (layer >= 0 && layer <= 31) names()[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t Layers::mask(std::initializer_list<int> layers) {
    std::uint32_t m = 0;
    // mask({0, 5}) gives 1 | 32 = 33. Numbers outside 0-31 are skipped because such a shift is
    // undefined.
    for (int l : layers)
        if (l >= 0 && l <= 31) m |= 1u << l;
    return m;
}

}  // namespace sr
