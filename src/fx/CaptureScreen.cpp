/*
 * Loads the stored number once at start, replacing the default of 1, and afterwards counts in
 * memory.
 */
#include "fx/CaptureScreen.h"

#include <string>

#include "platform/device/ScreenCapture.h"
#include "platform/input/Input.h"
#include "state/PrefsStore.h"

namespace sr {

void CaptureScreen::start() {
    num = PrefsStore::GetInt(keys::Screenshot);
}

void CaptureScreen::update() {
    if (!Input::key_down(Key::K)) return;
    ScreenCapture::save("Screenshot" + std::to_string(num) + ".png");
    num += 1;
    // Stored after every capture, so the next run continues from the following number.
    PrefsStore::SetInt(keys::Screenshot, num);
}

}  // namespace sr
