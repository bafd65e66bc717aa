#include "game/flow/MenuAmbience.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.2831853f;
// A smoke puff's rise from the chimney, in seconds, and how far it drifts (canvas units).
constexpr float kSmokeSeconds = 4.5f;
constexpr mb::Vec2 kSmokeRise{70, 230};
constexpr float kSmokeSway = 10;
// How far a firefly wanders from its place in the picture (canvas units): a slow loop, with a
// quicker flutter across it, small enough that it stays by its place.
constexpr mb::Vec2 kFireflyWander{38, 26};
constexpr float kFireflyFlutter = 12;
// The heroine blinks for this long every so often, and breathes slowly.
constexpr double kBlinkEvery = 3.7;
constexpr double kBlinkFor = 0.16;
constexpr float kBreathUnits = 3;

// Searching backwards from position 0 tests only the start of the string; case matters.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}
} // namespace

void MenuAmbience::OnCreate() {
    int n = 0;
    for (auto& child : object().Children()) {
        auto* rect = child->GetComponent<mb::UIRect>();
        auto* image = child->GetComponent<mb::Image>();
        if (!rect || !image) continue;
        // Seeds run 0, 0.37, 0.74 and so on, which keeps the parts out of step. A child with both
        // components uses up a number even if its name matches no group.
        Part part{mb::Ref<mb::UIRect>(rect), mb::Ref<mb::Image>(image), rect->anchoredPosition,
                  rect->sizeDelta, 0.37f * static_cast<float>(n++)};
        const std::string& name = child->Name();
        if (StartsWith(name, "Firefly"))
            fireflies_.push_back(part);
        else if (StartsWith(name, "Smoke"))
            smoke_.push_back(part);
        else if (name == "Heroine") {
            heroine_ = part;
            // Kept because Update overwrites the image's sprite on each frame and needs the
            // open-eyed one back after a blink.
            openSprite_ = image->sprite;
        }
    }
}

void MenuAmbience::Update() {
    // Unscaled: the hub lives on even if something stopped game time.
    float t = static_cast<float>(engine().time.unscaledTime);
    for (size_t i = 0; i < fireflies_.size(); ++i) {
        Part& f = fireflies_[i];
        if (!f.rect || !f.image) continue;
        float k = f.seed * 7.1f;
        f.rect->anchoredPosition = {f.base.x + kFireflyWander.x * std::sin(t * 0.35f + k) +
                                        kFireflyFlutter * std::sin(t * 1.1f + 2 * k),
                                    f.base.y + kFireflyWander.y * std::sin(t * 0.5f + 1.7f * k)};
        float glow = 0.5f + 0.5f * std::sin(t * 1.9f + 3 * k);
        f.image->color.a = 0.25f + 0.75f * glow * glow;
    }
    for (size_t i = 0; i < smoke_.size(); ++i) {
        Part& p = smoke_[i];
        if (!p.rect || !p.image) continue;
        float u =
            std::fmod(t / kSmokeSeconds + static_cast<float>(i) / static_cast<float>(smoke_.size()), 1.0f);
        // Rising, drifting with the breeze, swelling, and fading in quickly and out slowly.
        float sway = kSmokeSway * std::sin(kTwoPi * u + p.seed);
        p.rect->anchoredPosition = {p.base.x + kSmokeRise.x * u * u + sway, p.base.y + kSmokeRise.y * u};
        float grow = 0.55f + 0.9f * u;
        p.rect->sizeDelta = {p.size.x * grow, p.size.y * grow};
        p.image->color.a = 0.55f * std::min(1.0f, u * 6) * (1 - u);
    }
    if (heroine_.rect && heroine_.image) {
        heroine_.rect->anchoredPosition = {
            heroine_.base.x, heroine_.base.y + kBreathUnits * (0.5f + 0.5f * std::sin(t * 1.6f))};
        bool blink = std::fmod(engine().time.unscaledTime, kBlinkEvery) < kBlinkFor;
        heroine_.image->sprite = blink && !blinkSprite.empty() ? blinkSprite : openSprite_;
    }
}

void MenuAmbience::Describe(mb::ClassBuilder<MenuAmbience>& c) {
    c.Doc("fireflies, chimney smoke and the idle heroine of the main menu's picture")
        .Field("blinkSprite", &MenuAmbience::blinkSprite,
               "the heroine's picture with her eyes shut (\"MenuHeroineBlink\")");
}
