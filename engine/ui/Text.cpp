/*
 * Registers the label's editable fields with their names and help text; the defaults quoted there
 * repeat the initialisers in the class, so change both together.
 */
#include "engine/ui/Text.h"

#include "engine/core/SceneFile.h"

namespace mb {

void Text::Describe(ClassBuilder<Text>& c) {
    c.Doc("a text label")
        .Field("text", &Text::text, "the UTF-8 text (empty)")
        .Field("fontSize", &Text::fontSize, "size in canvas units (40)")
        .Field("color", &Text::color, "text colour (black)")
        .Field("alignment", &Text::alignment, "placement in the rectangle (MiddleCenter)")
        .Field("bold", &Text::bold, "bold face (false)")
        .Field("outline", &Text::outline, "soft outline for reading over pictures (false)");
}

} // namespace mb
