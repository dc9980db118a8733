/*
 * Shows the fill of a health bar as a whole number in a text label.
 */
#include "actors/HPScript.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sr {

void HPScript::start() {
    if (!HP) HP = get_component<Text>();
}

int HPScript::shown_health(float fill) {
    // Taking off 0.001 first absorbs float error: 50.0004 shows 50, while 50.2 shows 51.
    return std::max(0, static_cast<int>(std::ceil(fill * 100 - 1e-3f)));
}

void HPScript::update() {
    const Image* b = bar.get();
    Text* t = HP.get();
    if (!b || !t) return;
    const std::string shown = std::to_string(shown_health(b->fill_amount()));
    if (t->text() != shown) t->set_text(shown);
}

}  // namespace sr
