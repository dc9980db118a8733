/*
 * Hands a screenshot request to the current world's ScreenshotWriter; true means queued.
 */
#include "platform/device/ScreenCapture.h"

#include "platform/device/ScreenshotWriter.h"

namespace sr {

bool ScreenCapture::save(std::string_view relative_name) {
    return World::current().service_or_add<ScreenshotWriter>().save(relative_name);
}

}  // namespace sr
