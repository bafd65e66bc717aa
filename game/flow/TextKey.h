#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Registry.h"

#include <string>

// A fixed label of a screen (a back control, a credit line) that is still said in the player's
// language: on the screen's first frame, once the screen has loaded its language file, the text
// label on this object or below it takes the text of `key`.
class TextKey : public mb::Behaviour {
public:
    std::string key;

    void Update() override;

    static void Describe(mb::ClassBuilder<TextKey>& c);

private:
    bool done_ = false;
};
