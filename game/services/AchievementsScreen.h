#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class LocalGameServices;
namespace mb {
class Button;
}

// The local stand-in's achievements screen: the twenty achievements in the order a player meets
// them, each with its badge (in colour once earned, greyed while locked), its name, the words that
// say how to earn it and, for the stepped ones, a progress bar with its numbers; over every
// screen, with a close control. Kept across scene loads until closed. Like the platform's own
// screen it takes the back key, which closes it and nothing behind it.
//
// The rows that fit the window show at a time. The list follows the keyboard's and pad's focus,
// so the arrows and the d-pad scroll it a row at a time, always with the next row in view; the
// two arrow controls beside it turn a page, and a tapped row comes to the middle.
class AchievementsScreen : public mb::Behaviour {
public:
    static AchievementsScreen& Open(LocalGameServices& services);
    void ButtonClose();
    void ButtonScrollUp();
    void ButtonScrollDown();
    void ButtonRow(int row);
    void Update() override;
    void OnDestroy() override;

    // The keys in the order the screen lists them: the story's, from the first leaf to the end,
    // with the potions in order.
    static const std::vector<const char*>& StoryOrder();
    // The index of the first row in view, and how many rows the window has room for.
    int FirstShown() const { return first_; }
    int RowsShown() const { return shown_; }

    // True from opening until the screen is gone, including the frame in which the back key
    // closed it, so that the screen behind it leaves that key alone.
    static bool IsOpen() { return open_ != nullptr; }

    // Looks up the screen's words by text key ("AchievementsTitle", "ButtonClose", "ACH_FLY", ...);
    // the game sets it to its text table, and a key it has no words for shows as itself.
    static std::function<std::string(std::string_view)> translate;

    static void Describe(mb::ClassBuilder<AchievementsScreen>& c);

    static constexpr int sortOrder = 1100;

private:
    // Shows the rows from first_ on that fit the canvas, and the arrows' state.
    void Layout();
    void ScrollTo(int first);

    static AchievementsScreen* open_;
    bool closing_ = false;
    std::vector<mb::Ref<mb::Object>> rows_;
    mb::Ref<mb::Object> up_, down_;
    mb::Ref<mb::Button> followed_;
    int first_ = 0;
    int shown_ = 0;
    float laidOutFor_ = -1;
};
