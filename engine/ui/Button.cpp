/*
 * Runs a button's bound action and keeps the time of the last accepted press, from which the
 * fading pressed look is computed on demand. Nothing has to be updated per frame: the glow is the
 * share of a fixed interval still left on the unscaled clock.
 */
#include "engine/ui/Button.h"
#include "engine/core/SceneFile.h"

#include "engine/core/Engine.h"

namespace mb {

namespace {
// Long enough for a tap to be seen on the control, short enough to be gone before the next one.
constexpr double kPressGlowSeconds = 0.15;
} // namespace

void Button::Press() {
    // A refused press returns before the time is stored, so it shows no glow either.
    if (!interactable || !IsActive()) return;
    // Stored before the handler runs, and kept whether or not Invoke finds a component to call.
    pressedAt_ = engine().time.unscaledTime;
    onClick.Invoke();
}

float Button::PressedGlow() const {
    // Negative means not pressed yet.
    if (pressedAt_ < 0) return 0;
    // 0.05 s after a press 0.10 s is left, a glow of about 0.67.
    double left = kPressGlowSeconds - (Engine::Current().time.unscaledTime - pressedAt_);
    return left > 0 ? static_cast<float>(left / kPressGlowSeconds) : 0.0f;
}

void Button::Describe(ClassBuilder<Button>& c) {
    c.Doc("a pressable control")
        .Field("onClick", &Button::onClick,
               "what a press runs: {\"call\": \"Class.Handler\", \"arg\": value}")
        .Field("interactable", &Button::interactable, "presses are taken (true)")
        .Field("shortcut", &Button::shortcut, "key that presses it: jump, shoot or pause (none)")
        .Field("keyHint", &Button::keyHint, "the key's name shown on it while the keyboard is in use (none)")
        .Field("padHint", &Button::padHint, "the pad button's name shown on it while a pad is in use (none)")
        .Field("targetGraphic", &Button::targetGraphic, "the image that shows the pressed look")
        .Field("autoFocus", &Button::autoFocus,
               "the keyboard's focus starts here when its screen opens (false)")
        .Field("focusable", &Button::focusable, "the keyboard's focus may land here (true)");
}

} // namespace mb
