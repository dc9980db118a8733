/*
 * Publishes the text and font size setters as operations called by name.
 */
#include "platform/ui/Text.h"

namespace sr {

void Text::bind(OperationTable<Text>& ops) {
    ops.add("SetText", &Text::set_text);
    ops.add("SetFontSize", &Text::set_font_size);
}

}  // namespace sr
