/*
 * Flips the stored GhostOn preference and writes the label from the stored value, so label and
 * preference agree after start and after every Toggle.
 */
#include "level/GhostToggle.h"

#include "platform/ui/Text.h"
#include "state/PrefsStore.h"

namespace sr {

void GhostToggle::start() {
    show();
}

void GhostToggle::Toggle() {
    PrefsStore::SetBool(keys::GhostOn, !PrefsStore::GetBool(keys::GhostOn));
    show();
}

void GhostToggle::show() {
    if (Text* t = label.get())
        t->set_text(PrefsStore::GetBool(keys::GhostOn) ? "GHOST: ON" : "GHOST: OFF");
}

void GhostToggle::bind(OperationTable<GhostToggle>& ops) {
    ops.add("Toggle", &GhostToggle::Toggle);
}

}  // namespace sr
