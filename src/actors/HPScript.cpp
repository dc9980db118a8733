/*
 * At start, looks up the Text component on its own object.
 */
#include "actors/HPScript.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace sr {

void HPScript::start() {
    HP = get_component<Text>();
}

}  // namespace sr
