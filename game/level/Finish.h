#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

#include <string>

namespace mb {
class Text;
}

// The end of a level: makes the heroine's mana and coins lasting, marks the level's ingredient
// as taken, writes the save file and shows the finish screen while she stands still.
class Finish : public mb::Behaviour {
public:
    mb::Ref<mb::Object> FinishCanvas;
    std::string item;
    mb::Ref<mb::Text> FinishText;
    mb::Ref<mb::Text> RetryButton;
    mb::Ref<mb::Text> MenuButton;
    mb::Ref<mb::Text> NextLevelButton;

    // Sets the flag of the ingredient named `item` (if it is one); the save file is written in
    // the next frame (see OnTriggerEnter).
    void TakeItem(const std::string& item);

    void OnCreate() override;
    void OnTriggerEnter(mb::Object& other) override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(mb::ClassBuilder<Finish>& c);

private:
    void WriteIfPending();
    // Frames to wait before the save file is written; -1 when nothing waits.
    int writeIn_ = -1;
};
