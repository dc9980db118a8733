/*
 * Cycles a stored three-way setting and redraws the label from the stored value, at start and
 * after each press.
 */
#include "menu/TouchPedalsToggle.h"

#include "platform/ui/Text.h"
#include "state/PrefsStore.h"

namespace sr {

const char* TouchPedalsToggle::label_for(int setting) {
    switch (setting) {
        case 1: return "PEDALS: ON";
        case 2: return "PEDALS: OFF";
        default: return "PEDALS: AUTO";
    }
}

void TouchPedalsToggle::start() {
    show();
}

void TouchPedalsToggle::Toggle() {
    // The remainder wraps the cycle: 0 (AUTO) becomes 1 (ON), 1 becomes 2 (OFF), and 2 returns to
    // 0.
    PrefsStore::SetInt(keys::TouchControls, (PrefsStore::GetInt(keys::TouchControls) + 1) % 3);
    show();
}

void TouchPedalsToggle::show() {
    if (Text* t = label.get()) t->set_text(label_for(PrefsStore::GetInt(keys::TouchControls)));
}

void TouchPedalsToggle::bind(OperationTable<TouchPedalsToggle>& ops) {
    ops.add("Toggle", &TouchPedalsToggle::Toggle);
}

}  // namespace sr
