/*
 * Holds the data of a text label and the names its alignment goes by; there is no layout or
 * drawing code here.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneFile.h"

#include <string>

namespace mb {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// Pairs each alignment with its text name. A new enumerator needs a row here too, and the
// specialisation must be declared before code that uses EnumNames for this type.
template <> struct EnumNames<TextAlign> {
    static constexpr std::pair<const char*, TextAlign> values[] = {
        {"UpperLeft", TextAlign::UpperLeft},       {"UpperCenter", TextAlign::UpperCenter},
        {"UpperRight", TextAlign::UpperRight},     {"MiddleLeft", TextAlign::MiddleLeft},
        {"MiddleCenter", TextAlign::MiddleCenter}, {"MiddleRight", TextAlign::MiddleRight},
        {"LowerLeft", TextAlign::LowerLeft},       {"LowerCenter", TextAlign::LowerCenter},
        {"LowerRight", TextAlign::LowerRight}};
};

// A UTF-8 text label inside its rectangle.
class Text : public Component {
public:
    // Being UTF-8, its size() counts bytes, not characters.
    std::string text;
    int fontSize = 40;
    Color color = Color::Black();
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = false;
    // Draws a soft outline so labels read over pictures.
    bool outline = false;

    static void Describe(ClassBuilder<Text>& c);
};

} // namespace mb
