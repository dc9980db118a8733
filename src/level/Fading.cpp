/*
 * Sends both the automatic fade and the call by name through FadeInOut, which does nothing without
 * a fadeAnimation.
 */
#include "level/Fading.h"

#include "platform/ui/PanelAnimation.h"

namespace sr {

void Fading::start() {
    FadeInOut();
}

void Fading::FadeInOut() {
    if (PanelAnimation* p = fadeAnimation.get()) p->play();
}

void Fading::bind(OperationTable<Fading>& ops) {
    ops.add("FadeInOut", &Fading::FadeInOut);
}

}  // namespace sr
