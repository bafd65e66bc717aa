#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

#include <string>
#include <vector>

namespace mb {
class Image;
class UIRect;
} // namespace mb

// The hub's small life: fireflies drift and glow over the meadow, smoke puffs rise from the
// cottage's chimney and fade, and the heroine breathes and blinks. The parts are the pictures
// below this object named "Firefly...", "Smoke..." and "Heroine"; each frame only moves a few
// rectangles and changes their colours, so it costs next to nothing.
class MenuAmbience : public mb::Behaviour {
public:
    // The heroine's picture with her eyes shut, shown for a moment every few seconds.
    std::string blinkSprite = "MenuHeroineBlink";

    void OnCreate() override;
    void Update() override;

    static void Describe(mb::ClassBuilder<MenuAmbience>& c);

private:
    struct Part {
        mb::Ref<mb::UIRect> rect;
        mb::Ref<mb::Image> image;
        mb::Vec2 base;
        mb::Vec2 size;
        float seed = 0;
    };
    std::vector<Part> fireflies_, smoke_;
    Part heroine_;
    std::string openSprite_;
};
