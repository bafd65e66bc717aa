/*
 * Builds the error screen object by object in code, so it needs no scene file of its own to
 * appear. ShowForFailedScenes hooks Show to the engine's failed scene loads, and Update then waits
 * for the back key.
 */
#include "game/flow/ErrorScreen.h"

#include "engine/app/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/flow/Intro.h"
#include "game/flow/TextManager.h"
#include "game/services/OverlayParts.h"
#include "game/state/Save.h"

namespace {
using overlay::Add;
using overlay::Line;
} // namespace

std::string ErrorScreen::PlayerLanguage(mb::Engine& e) {
    // A record without a language falls through to the device's, and without AppServices the
    // answer is English.
    if (Save::current && Save::current->lang) return *Save::current->lang;
    if (auto* app = e.Get<mb::AppServices>()) return Intro::LanguageCodeFor(app->SystemLanguage());
    return "en";
}

ErrorScreen& ErrorScreen::Show(mb::Engine& e, const std::string& titleKey, const std::string& detail,
                               bool log) {
    if (log) mb::LogError(detail);
    if (mb::Object* old = e.ActiveScene().FindPath("ErrorScreen")) {
        // Renamed before Destroy so that a lookup of "ErrorScreen" finds the new object even while
        // the old one is still in the scene.
        old->SetName("ErrorScreen (replaced)");
        old->Destroy();
    }
    // Has to precede the GetText calls below. With no record and a device set to Czech, "Menu_cz"
    // is tried first, and "Menu_en" follows if that load fails.
    if (!TextManager::LoadLanguage("Menu_" + PlayerLanguage(e))) TextManager::LoadLanguage("Menu_en");

    mb::Object& root = e.ActiveScene().CreateObject("ErrorScreen");
    auto& canvas = Add<mb::Canvas>(e, root, "Canvas");
    canvas.sortOrder = sortOrder;
    auto& screen = Add<ErrorScreen>(e, root, "ErrorScreen");
    mb::Object& panel = overlay::Stretched(e, root, "Panel");
    Add<mb::Image>(e, panel, "Image").color = overlay::kNoticeBrown;
    Line(e, panel, "Title", 140, 100, TextManager::GetText(titleKey), 60).bold = true;
    Line(e, panel, "Detail", -10, 200, detail, 30);
    Line(e, panel, "Hint", -200, 80, TextManager::GetText("errorBackToQuit"), 40);
    return screen;
}

void ErrorScreen::ShowForFailedScenes(mb::Engine& engine) {
    engine.onSceneFailed = [&engine](const std::string& file, const std::string& fault) {
        // The engine has logged it already.
        Show(engine, "errorSceneTitle", file + ": " + fault, false);
    };
}

void ErrorScreen::Update() {
    // Without AppServices the key press has no effect.
    if (mb::Input::Of(engine()).BackKeyDown())
        if (auto* app = engine().Get<mb::AppServices>()) app->Quit();
}

void ErrorScreen::Describe(mb::ClassBuilder<ErrorScreen>& c) {
    c.Doc("the screen that says the game cannot go on; the back key quits");
}
