/*
 * Draws the house banner as engine objects. LoadAd builds the canvas hidden and marks the banner
 * loaded; Show, which does nothing before that, and Hide then switch the canvas on and off. A
 * component on the label compares its text with the slogan at each update, so a change of language
 * needs no reload.
 */
#include "game/services/HouseBanner.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/services/OverlayParts.h"
#include "game/state/Save.h"

#include <stdexcept>

namespace {

// A network serves its banners in the player's language; so does the house one, in the language
// the player plays in.
const char* Slogan() {
    // English covers a missing record, a record with no language and every code but "cz" and "it".
    const std::string lang = Save::current ? Save::current->lang.value_or("en") : "en";
    if (lang == "cz") return "Mossbrew - každý lektvar vařený ručně";
    if (lang == "it") return "Mossbrew - ogni pozione fatta a mano";
    return "Mossbrew - every potion brewed by hand";
}

} // namespace

std::string HouseBanner::Text() const {
    mb::Object* o = label_.get();
    auto* t = o ? o->GetComponent<mb::Text>() : nullptr;
    return t ? t->text : std::string();
}

void HouseBannerLine::Update() {
    // The banner comes up before the save record is read, and the player may change the language
    // while it shows.
    if (auto* t = object().GetComponent<mb::Text>(); t && t->text != Slogan()) t->text = Slogan();
}

void HouseBannerLine::Describe(mb::ClassBuilder<HouseBannerLine>& c) {
    c.Doc("the house banner's line, kept in the player's language");
}

HouseBanner::HouseBanner(std::string adUnitId, AdSize size, AdPosition, bool failing)
    : adUnitId_(std::move(adUnitId)), size_(size), failing_(failing) {}

HouseBanner::~HouseBanner() = default;

mb::Object* HouseBanner::Build() {
    // Both LoadAd and Show come through here, so a standing canvas is reused and a second load
    // adds no second banner.
    if (mb::Object* existing = canvas_.get()) return existing;
    mb::Engine* engine = mb::Engine::CurrentOrNull();
    if (!engine) return nullptr;
    mb::Engine& e = *engine;
    mb::Object& root = e.CreateObject("AdBanner");
    // Hidden from the start, because loading must not put the banner on screen before Show.
    root.SetShown(false);
    overlay::Add<mb::Canvas>(e, root, "Canvas").sortOrder = sortOrder;

    // Anchor and pivot are both the top centre, so with no offset the banner hangs from the top
    // edge; a 320x100 size would take 960x300 canvas units.
    mb::Object& banner = overlay::Child(e, root, "Banner", {0.5f, 1.0f}, {0, 0},
                                        {static_cast<float>(size_.width) * canvasUnitsPerDp,
                                         static_cast<float>(size_.height) * canvasUnitsPerDp});
    overlay::Picture(e, banner, "", mb::Color{0.16f, 0.30f, 0.18f, 1.0f});

    mb::Object& label = overlay::Stretched(e, banner, "Label");
    overlay::Words(e, label, Slogan(), 44, mb::Color::White());
    overlay::Add<HouseBannerLine>(e, label, "HouseBannerLine");

    engine->KeepAcrossLoads(root);
    canvas_ = mb::Ref<mb::Object>(&root);
    label_ = mb::Ref<mb::Object>(&label);
    return &root;
}

void HouseBanner::LoadAd(const AdRequest&) {
    // Both checks throw before loaded_ is set, so after a failed first load Show still does
    // nothing.
    if (failing_) throw std::runtime_error("house banner: no advertisement to load");
    if (!Build()) throw std::runtime_error("house banner: no engine to draw on");
    loaded_ = true;
}

void HouseBanner::Show() {
    if (!loaded_) return;
    if (mb::Object* o = Build()) o->SetShown(true);
}

void HouseBanner::Hide() {
    if (mb::Object* o = canvas_.get()) o->SetShown(false);
}

bool HouseBanner::IsShown() const {
    mb::Object* o = canvas_.get();
    return o && o->Shown();
}
