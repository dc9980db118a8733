/*
 * Checks the wait text on every update; a missing or empty one hides the label.
 */
#include "menu/DailyWaitLabel.h"

#include "platform/ui/Text.h"

namespace sr {

void DailyWaitLabel::update() {
    if (label) label->set_active(wait && !wait->text().empty());
}

}  // namespace sr
