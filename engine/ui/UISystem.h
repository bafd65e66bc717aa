#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include <string>
#include <utility>
#include <vector>

namespace mb {

// Finds what the player sees and touches on the canvases: draw order, the control under a point,
// and presses by path for the scripted driver.
class UISystem : public Subsystem {
public:
    // The smallest control a finger can hit reliably (48 dp), in canvas units; the platform sets
    // it from the screen's density. A smaller control takes presses in that much room around its
    // centre, unless something drawn over it or a nearer control is there. 0 turns it off.
    float minTouchSize = 0;
    // 48 dp in canvas units for a screen `pixelsPerDp` dense whose canvas has `scaleFactor` pixels
    // per canvas unit.
    static float TouchSizeFor(float pixelsPerDp, float scaleFactor);

    // Shown UI objects of every canvas, back to front.
    std::vector<Object*> DrawOrder() const;
    // The frontmost shown object that catches presses at a canvas point, or nullptr.
    Object* TopTargetAt(Vec2 canvasPoint) const;
    Button* ButtonAt(Vec2 canvasPoint) const;
    // A press at a point of the canvas, as a finger would make it.
    bool PressAt(Vec2 canvasPoint);
    // Presses the control at an object path; false with the reason when it is missing, hidden,
    // covered or not a control.
    bool Tap(std::string_view path, std::string& error);
    // Presses the first shown control whose shortcut is `name`.
    bool PressShortcut(std::string_view name);
    // Every shown control with its label's text.
    std::vector<std::pair<std::string, std::string>> Controls() const;

    // The label on an object or below it.
    static Text* LabelOf(Object& o);
    // Canvas point of a window pixel (origin top left), for the canvas that holds `o`.
    static Vec2 CanvasPointFromPixel(const Canvas& canvas, float px, float py, float windowHeight);

    // ---- keyboard and pad -----------------------------------------------------------------------
    // What the player used last: touches and clicks hide the key hints and the focus, a key or
    // a pad button shows them.
    enum class Device { Touch, Keyboard, Pad };
    Device device = Device::Touch;
    // The control a keyboard or pad press goes to: the one focused last, while it can still be
    // pressed (shown, interactable, not covered); otherwise the frontmost pressable control
    // marked `autoFocus`; nullptr when there is none.
    Button* Focused() const;
    // Moves the focus to the nearest pressable control in `direction` (canvas units, y up), or
    // to the first one when nothing is focused. False when there is nowhere to go.
    bool MoveFocus(Vec2 direction);
    // Tab order: reading order, top to bottom and left to right; `step` +1 or -1, wrapping.
    bool MoveFocusInOrder(int step);
    // A key or pad button pressed: `used` becomes the device in use. After touches the focus
    // was not drawn, so the first arrow or Tab only shows where it is: true when it did that
    // (there is a focused control to show), and the press should not move it too.
    bool RevealFocus(Device used);
    // Presses the focused control; false when there is none.
    bool PressFocused();
    // Controls that take a keyboard or pad press now, in draw order.
    std::vector<Button*> Focusable() const;

    static UISystem& Of(Engine& e);

private:
    Ref<Button> focus_;
};

} // namespace mb
