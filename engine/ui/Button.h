#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/Binding.h"
#include "engine/ui/Image.h"

#include <string>

namespace mb {

// A pressable control. A press runs its binding; the keyboard and pad shortcuts name the
// level's controls ("jump", "shoot", "pause") so a key presses the control a finger would.
class Button : public Component {
public:
    Binding onClick;
    bool interactable = true;
    std::string shortcut;
    // What the control's key is called, shown on it while the player uses the keyboard or a pad.
    std::string keyHint;
    std::string padHint;
    Ref<Image> targetGraphic;
    // Where the keyboard's and pad's focus starts on its screen: a screen opens with its main
    // control focused rather than with nothing, so the first Enter does what the screen is for.
    bool autoFocus = false;
    // False for a control that is shown but leads nowhere now (a locked slot): a finger may
    // still tap it, but the focus passes it by.
    bool focusable = true;

    void Press();
    // How much of the pressed look still shows: 1 at the press, fading to 0 within a moment of
    // unscaled time.
    float PressedGlow() const;

    static void Describe(ClassBuilder<Button>& c);

private:
    double pressedAt_ = -1;
};

} // namespace mb
