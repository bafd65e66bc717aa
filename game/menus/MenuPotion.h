#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Save;

// The potion workshop. It shows the ingredients of the block the player works on and the bottles
// of the potions already brewed, and runs the brewing: a memory game in which the player repeats
// a random sequence of the five ingredient buttons. A right sequence brews the block's potion; the
// sixth potion, brewed from the other five, ends the game with the ending video.
//
// The workshop decides by the names of the pictures its slots show ("Transparent", "Item05" ...
// "Item25", "SpecialItem1" ... "SpecialItem6"), so the scene's pictures carry exactly these names.
class MenuPotion : public mb::Behaviour {
public:
    // Slots 0-4 hold the stage's ingredients, the last one (5) the brewed potion until it is taken.
    std::vector<mb::Ref<mb::Image>> images;
    // The highlight of each ingredient button, 0-4, in the order of ButtonClick(0) ... (4).
    std::vector<mb::Ref<mb::Image>> buttons;
    // 31 picture names: 0-29 in level-selection slot order (ingredients, and potions 1-5 at 5, 11,
    // 17, 23, 29), 30 the final potion.
    std::vector<std::string> items;
    std::string nothing;
    mb::Ref<mb::Object> popup;
    mb::Ref<mb::Text> popupText;
    mb::Ref<mb::Object> continueButton;
    mb::Ref<mb::Object> buttonBack;
    mb::Ref<mb::Object> buttonStart;
    mb::Ref<mb::Object> bottle1;
    mb::Ref<mb::Object> bottle2;
    mb::Ref<mb::Object> bottle3;
    mb::Ref<mb::Object> bottle4;
    mb::Ref<mb::Object> bottle5;
    mb::Ref<mb::Text> startText;
    mb::Ref<mb::Text> backText;
    // The attempt: the buttons to repeat, whether taps are taken, the place of the next tap.
    std::vector<int32_t> memory;
    bool listen = false;
    int32_t position = 0;
    // The line under the sockets that says whose turn it is, what a brew made and what is still
    // to find; hidden while there is nothing to say.
    mb::Ref<mb::Object> statusPanel;
    mb::Ref<mb::Text> statusText;
    // One bead per place of the sequence, filled as the player's taps get it right.
    std::vector<mb::Ref<mb::Image>> progressDots;

    void OnCreate() override;
    void Update() override;

    void ButtonStart();
    void ButtonPotions();
    void ButtonPopupBack();
    void ButtonPopupContinue();
    void ButtonBack();
    void ButtonClick(int num);
    void IngredienceButton();
    void HandleEnd();
    void DetectStartButton();

    // The length of the sequence for the first potion not yet brewed; 0 when all six are.
    static int SequenceLength(const Save& save);

    static void Describe(mb::ClassBuilder<MenuPotion>& c);

private:
    void LoadItems();
    void LoadBottles();
    void ShowPopup(const std::string& text, int type);
    void FadeIn();
    void FadeOff();
    void OnWhite();
    void OffWhite();
    void TurnOffAlfaButtons();
    void RestartImages();
    void PutPotionsInSlots();
    void HideBottles();
    // The potion 6 half of the ending, which also holds while another scene is already loading.
    void RecordEnd();
    void Say(const std::string& text);
    // What the player should know while no attempt runs: which ingredients are still to find, or
    // how the last potion is prepared.
    void SayWhatIsNext();
    void ShowProgress(bool shown);
    // The start control keeps working while the lights play, as a new attempt may start then,
    // but it looks disabled so that the player watches rather than presses.
    void LookBusy(bool busy);
    std::string FifthSlotPicture() const;
    std::string Item(int index) const;
    // Starts the load of `scene` unless this screen is already leaving; false when nothing starts.
    bool Leave(const std::string& scene);
    void Grow(size_t button, bool lit);

    mb::Sequence PlaySequence();
    mb::Sequence ShowButtonAsActive(size_t button);
    mb::Sequence CreateIngredience();
    mb::Sequence LogProgress(int32_t potion);
    mb::Sequence FlashButton(size_t button);

    // A load this screen asked for is under way: a second tap must not start another.
    bool leaving_ = false;
    // Each ingredient button's size at opening; a lit button is drawn larger than this.
    std::vector<mb::Vec2> restSizes_;
    // Where the scene puts the popup's back control beside the continue control.
    std::optional<mb::Vec2> popupBackPlace_;
    // Playbacks running now: a new attempt started during one plays a second over it.
    int playbacks_ = 0;
    // The start control's colours as the scene has them, for when it stops looking disabled.
    std::optional<mb::Color> startColor_, startTextColor_;
};
