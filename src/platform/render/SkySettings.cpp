/*
 * Ties the sky settings to whichever world is current when asked.
 */
#include "platform/render/SkySettings.h"

namespace sr {

SkySettings& SkySettings::instance() {
    return World::current().service_or_add<SkySettings>();
}

}  // namespace sr
