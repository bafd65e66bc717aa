#include "game/flow/Intro.h"

#include "engine/app/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/services/Ads.h"
#include "game/services/Statistics.h"
#include "game/state/FromRoom.h"
#include "game/state/Save.h"
#include "game/state/SaveLoad.h"

std::string Intro::LanguageCodeFor(const std::string& systemLanguage) {
    if (systemLanguage == "Czech") return "cz";
    if (systemLanguage == "Italian") return "it";
    return "en";
}

void Intro::OnCreate() {
    // Advertising and the report are extras: a failure here skips the rest of this block, silently.
    try {
        Ads::Start();
        Ads::LoadBanner();
        StartSequence(LogStatistics());
    } catch (...) {
    }

    if (mb::Object* image = Find("Logo/Image")) logo = mb::Ref<mb::Image>(image->GetComponent<mb::Image>());
    if (logo) logo->CrossFadeAlpha(0, 0.01f, true);

    // Missing, damaged or empty file: a new record. A damaged file is moved aside by the write
    // below, not overwritten.
    Save::current = &SaveLoad::LoadOrCreate();
    SaveLoad::SaveGame();

    if (auto* app = engine().Get<mb::AppServices>()) {
        app->SetTargetFrameRate(Save::current->framerate);
        // Stored only by the main menu's next write.
        if (Save::current->firstPlay) Save::current->lang = LanguageCodeFor(app->SystemLanguage());
    }
    FromRoom::fromRoom = -1;
    StartSequence(LogoSpravce());
    if (musicManager) engine().KeepAcrossLoads(*musicManager);
}

mb::Sequence Intro::LogoSpravce() {
    mb::Ref<LoadingSceneScript> loader(FindObjectOfType<LoadingSceneScript>());
    if (loader) loader->LoadScene(std::string("Menu"));
    co_await mb::Wait(0.1);
    if (logo) logo->CrossFadeAlpha(1, 0.4f, true);
    co_await mb::Wait(3.5);
    if (logo) logo->CrossFadeAlpha(0, 1.0f, true);
    co_await mb::Wait(1.0);
    if (loader) StartSequence(loader->AllowLoad());
}

mb::Sequence Intro::LogStatistics() {
    return Statistics::Report(engine(), "Application_Startup");
}

void Intro::Describe(mb::ClassBuilder<Intro>& c) {
    c.Doc("start-up: save record, frame rate, first-play language, logo, then the main menu")
        .LooksUp("Logo/Image", "Image", "the logo that fades in and out")
        .NeedsOne("LoadingSceneScript", "preloads the main menu")
        .Field("musicManager", &Intro::musicManager, "the object \"MusicManager\", kept across scene loads");
}
