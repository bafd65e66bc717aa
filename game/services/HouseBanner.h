#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/services/BannerAd.h"

#include <string>

namespace mb {
class Object;
}

// The desktop stand-in's banner: the game's own house advertisement across the top of the
// screen, on a canvas of its own that is kept across scene loads and drawn above every screen.
// The network's 320x50 standard size is 960x150 on the 1920x1080 canvas. It does not catch
// presses, so the controls of the screens stay as they are.
class HouseBanner : public BannerAd {
public:
    HouseBanner(std::string adUnitId, AdSize size, AdPosition position, bool failing);
    ~HouseBanner() override;

    void LoadAd(const AdRequest& request) override;
    void Show() override;
    void Hide() override;
    bool IsShown() const override;

    // The line the banner shows, in the player's language.
    std::string Text() const;

    static constexpr float canvasUnitsPerDp = 3.0f;
    static constexpr int sortOrder = 1000;

private:
    mb::Object* Build();

    std::string adUnitId_;
    AdSize size_;
    bool failing_;
    bool loaded_ = false;
    mb::Ref<mb::Object> canvas_;
    mb::Ref<mb::Object> label_;
};

// Keeps the banner's line in the language of the save record.
class HouseBannerLine : public mb::Behaviour {
public:
    void Update() override;
    static void Describe(mb::ClassBuilder<HouseBannerLine>& c);
};
