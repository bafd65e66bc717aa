#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "game/state/Progression.h"
#include <array>

#include <string>
#include <vector>

// Level selection: five pages of six slots, five levels and the potion brewed from their
// ingredients. Each slot shows its name, its picture once collected or brewed, and whether it is
// completed, locked or the next thing to play. The screen only reads progress; it never changes
// the save record.
class MenuPlay : public mb::Behaviour {
public:
    static constexpr int kSlots = progression::kStepCount;
    // One page of level selection a block.
    static constexpr int kPages = 5;
    static_assert(kPages == progression::kBlockCount, "level selection's scene has a page for every block");

    mb::Ref<mb::Object> Page1;
    mb::Ref<mb::Object> Page2;
    mb::Ref<mb::Object> Page3;
    mb::Ref<mb::Object> Page4;
    mb::Ref<mb::Object> Page5;
    mb::Ref<mb::Object> ButtonLeft;
    mb::Ref<mb::Object> ButtonRight;
    // Per slot, in slot order; a shorter list covers only the first slots.
    std::vector<mb::Ref<mb::Image>> images;
    std::vector<mb::Ref<mb::Text>> names;
    // The label naming each page's world, page order; keys "world1" ... "world5".
    std::vector<mb::Ref<mb::Text>> worlds;
    std::vector<mb::Ref<mb::Object>> buttons;
    mb::Color white = mb::Color::White();
    mb::Color blue{0.2f, 0.45f, 0.95f, 1};
    mb::Color grey{0.55f, 0.55f, 0.55f, 1};
    // A page turn is under way.
    bool clickedButton = false;
    // The level list as it was when the screen opened.
    std::array<bool, kSlots> items{};

    void OnCreate() override;
    void Update() override;

    void ButtonBack();
    void ButtonNextPage();
    void ButtonPrevPage();
    void LoadLevel(int num);
    void LoadScene(std::string scene);
    void FadeIn();
    void FadeOut();
    void LoadItemNames();
    void ImageVisibility();
    void SetButtonState();
    std::vector<std::string> GetLevelNames() const;

    // The level a slot opens: 1-25, or 0 for a potion slot or an index outside the list.
    static int LevelOfSlot(int slot);

    static void Describe(mb::ClassBuilder<MenuPlay>& c);

private:
    // Whether a press on the slot leads anywhere now.
    bool SlotOpens(int slot) const;
    void SetFocusOrder();
    mb::Sequence ButtonBackTime();
    // The page fields in order, as the screen steps through them.
    std::array<mb::Ref<mb::Object>*, kPages> Pages();
    mb::Sequence ButtonNextPageTime();
    mb::Sequence ButtonPrevPageTime();
    mb::Sequence Load(std::string scene);
};
