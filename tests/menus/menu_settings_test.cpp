// The settings screen as a player reaches it: start-up, the main menu's Settings control, then
// taps on the shipped scene's controls. What each setting changed is read from the live record,
// the save file, the music, the platform's frame rate and the game services' reports.
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "flow/menu_run.h"
#include "game/menus/MenuSettings.h"
#include "game/services/AchievementIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using menu_test::GameRun;

// Holds one game run that a test starts with Boot and then drives through taps and simulated time.
// The order is Boot, Open, then ToPage2 for the second page, since each of these helpers starts on
// the screen where the one before it ended.
class Settings : public ::testing::Test {
protected:
    // The main menu of a fresh run; `firstPlay` false makes the record a returning player's.
    void Boot(bool firstPlay = true, std::optional<std::string> saveBytes = std::nullopt) {
        // The old run is destroyed before the new one is built. Assigning make_unique alone would
        // build the second run while the first still lived, and both would share statics such as
        // Save::current. Tests that call Boot in a loop depend on this.
        run.reset();
        run = std::make_unique<GameRun>(saveBytes);
        ASSERT_TRUE(run->ToMenu());
        run->game->Frames(1);
        // Goes into the live record after start-up has finished, so what start-up decides rests on
        // the save bytes given to the run and not on this argument.
        Save::current->firstPlay = firstPlay;
        if (run->Shown("Question")) run->Tap("Question/Now");
        run->game->Frames(1);
    }
    // Needs the main menu on screen. It returns one frame after the scene arrives, while the fade
    // from black is still running, so a test that measures a later fade first lets half a second
    // pass.
    void Open() {
        run->Tap("Screen/Main/Settings");
        ASSERT_TRUE(run->game->Await("MenuSettings", 3));
        run->game->Frames(1);
    }
    // Needs page one, because the right arrow is hidden on page two. The page is swapped once the
    // screen is dark, so the helper lets 0.6 seconds pass before it checks that page two shows.
    void ToPage2() {
        run->Tap("Canvas/ButtonRight");
        run->game->Seconds(0.6);
        ASSERT_TRUE(run->Shown("Canvas/Page2"));
    }
    void Press(const std::string& control) {
        run->Tap(control);
        run->game->Frames(1);
    }
    std::string Label(const std::string& path) { return run->Label(path); }
    // Looks up Save::current at the time of the call. This is the record in memory;
    // run->FileRecord() gives the saved one, and several tests compare the two to tell when a
    // setting is written.
    Save& Record() { return *Save::current; }
    int Unlocks(const std::string& id) {
        int n = 0;
        for (const auto& r : run->Services().Reports())
            n += r.kind == "unlock" && r.id == id;
        return n;
    }

    std::unique_ptr<GameRun> run;
};

TEST_F(Settings, OpensOnPageOneFromBlackWithTheBannerAndIgnoresTheBackKey) {
    Boot();
    Ads::DisableBanner(); // as a level leaves it
    Open();
    EXPECT_EQ(Ads::BannerState(), "shown");
    EXPECT_TRUE(run->Shown("Canvas/Page1"));
    EXPECT_FALSE(run->Shown("Canvas/Page2"));
    EXPECT_FALSE(run->Shown("Canvas/ButtonLeft"));
    EXPECT_TRUE(run->Shown("Canvas/ButtonRight"));
    EXPECT_FALSE(run->Shown("Canvas/RestartPopup"));

    const std::pair<const char*, const char*> page1[] = {
        {"Canvas/Page1/Heading", "Settings"},
        {"Canvas/Page1/Shadows", "Shadows"},
        {"Canvas/Page1/LightIntensity", "Light intensity"},
        {"Canvas/Page1/Music", "Music"},
        {"Canvas/Page1/Sounds", "Sounds"},
        {"Canvas/Page1/ButtonsSides", "Button sides"},
        {"Canvas/Page1/ShadowsValue", "On"},
        {"Canvas/Page1/LightIntensityValue", "1"},
        {"Canvas/Page1/MusicValue", "On"},
        {"Canvas/Page1/SoundsValue", "On"},
        {"Canvas/Page1/ButtonsSidesValue", "Normal"},
    };
    for (auto [path, text] : page1)
        EXPECT_EQ(Label(path), text) << path;

    EXPECT_GT(run->FadeAlpha(), 0.5f);
    run->game->Seconds(0.5);
    EXPECT_FLOAT_EQ(run->FadeAlpha(), 0.0f);

    run->game->Back();
    // Leaving by the on-screen Back control is done within 0.6 seconds, so a full second with no
    // scene change and no fade shows that the key was ignored.
    run->game->Seconds(1);
    EXPECT_EQ(run->Scene(), "MenuSettings");
    EXPECT_FLOAT_EQ(run->FadeAlpha(), 0.0f);
}

TEST_F(Settings, PageTwoCaptionsAndValues) {
    Boot();
    // These differ from a new record's 30 fps, sign-in on and English, so a label that ignored the
    // record would fail. They are set before Open, so that opening the screen and turning the page
    // put them into the labels.
    Record().framerate = 60;
    Record().autoLogIn = false;
    Record().lang = "it";
    Open();
    ToPage2();
    const std::pair<const char*, const char*> page2[] = {
        {"Canvas/Page2/Heading", "Impostazioni"},
        {"Canvas/Page2/Framerate", "Fotogrammi al secondo"},
        {"Canvas/Page2/ReplayVideo", "Video iniziale"},
        {"Canvas/Page2/Language", "Lingua"},
        {"Canvas/Page2/Restart", "Cancella tutti i progressi e ricomincia"},
        {"Canvas/Page2/Login", "Accesso automatico"},
        {"Canvas/Page2/FramerateValue", "60 fps"},
        {"Canvas/Page2/ReplayVideoControl", "Riproduci"},
        {"Canvas/Page2/LanguageValue", "Italiano"},
        {"Canvas/Page2/RestartControl", "Ricomincia"},
        {"Canvas/Page2/LoginValue", "Disattivo"},
    };
    for (auto [path, text] : page2)
        EXPECT_EQ(Label(path), text) << path;
    EXPECT_FALSE(run->Shown("Canvas/Page1"));
    EXPECT_TRUE(run->Shown("Canvas/ButtonLeft"));
    EXPECT_FALSE(run->Shown("Canvas/ButtonRight"));
}

TEST_F(Settings, PageTurnsFadeAndTurnOnce) {
    Boot();
    Open();
    run->game->Seconds(0.5);

    // Two quick presses: both fade, the page turns once.
    Press("Canvas/ButtonRight");
    run->game->Seconds(0.2);
    EXPECT_TRUE(run->Shown("Canvas/Page1")) << "the page changes only once the screen is dark";
    EXPECT_GT(run->FadeAlpha(), 0.2f);
    MenuSettings& screen = *run->game->engine.FindObjectOfType<MenuSettings>();
    // The handler is called directly while the first fade runs, which gives two running sequences.
    // After both have finished page two shows, the right arrow is hidden and the screen is clear
    // again.
    screen.ButtonRight();
    EXPECT_EQ(screen.RunningSequences(), 2u) << "the second press starts its own fade";
    run->game->Seconds(1.2);
    EXPECT_TRUE(run->Shown("Canvas/Page2"));
    EXPECT_FALSE(run->Shown("Canvas/Page1"));
    EXPECT_TRUE(run->Shown("Canvas/ButtonLeft"));
    EXPECT_FALSE(run->Shown("Canvas/ButtonRight"));
    EXPECT_FLOAT_EQ(run->FadeAlpha(), 0.0f);

    // The arrow to page 2 while it shows: no fade at all.
    screen.ButtonRight();
    // The right arrow is hidden on page two, so the handler is called directly instead of being
    // tapped. It must return without starting a sequence; ButtonLeft on page one is held to the
    // same rule below.
    EXPECT_EQ(screen.RunningSequences(), 0u);
    run->game->Seconds(0.3);
    EXPECT_FLOAT_EQ(run->FadeAlpha(), 0.0f);
    EXPECT_TRUE(run->Shown("Canvas/Page2"));

    Press("Canvas/ButtonLeft");
    run->game->Seconds(0.6);
    EXPECT_TRUE(run->Shown("Canvas/Page1"));
    EXPECT_FALSE(run->Shown("Canvas/Page2"));
    EXPECT_FALSE(run->Shown("Canvas/ButtonLeft"));
    EXPECT_TRUE(run->Shown("Canvas/ButtonRight"));
    EXPECT_EQ(Label("Canvas/Page1/Heading"), "Settings") << "page 1 is written again";
    screen.ButtonLeft();
    EXPECT_EQ(screen.RunningSequences(), 0u);
    run->game->Seconds(0.6);
    EXPECT_FLOAT_EQ(run->FadeAlpha(), 0.0f);
}

TEST_F(Settings, LightIntensityStepsThroughItsCycleWithoutWriting) {
    Boot();
    Open();
    const float onFile = run->FileRecord().lightIntensity;
    // A new record starts at 1, so the presses give 1.5, 2, 2.5, 3, then wrap to 1 and go on to
    // 1.5. The sixth press shows that the cycle continues after the wrap. Halves are exact in
    // binary floating point, which lets the test compare with plain equality.
    const std::vector<std::pair<float, std::string>> steps = {{1.5f, "1.5"}, {2, "2"}, {2.5f, "2.5"},
                                                              {3, "3"},      {1, "1"}, {1.5f, "1.5"}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("press " + std::to_string(i + 1));
        Press("Canvas/Page1/LightIntensityStep");
        EXPECT_EQ(Record().lightIntensity, steps[i].first);
        EXPECT_EQ(Label("Canvas/Page1/LightIntensityValue"), steps[i].second);
        EXPECT_EQ(run->FileRecord().lightIntensity, onFile) << "not written by the control";
    }
    // The main menu's entry writes it.
    run->Tap("Canvas/Back");
    ASSERT_TRUE(run->game->Await("Menu", 2));
    EXPECT_EQ(run->FileRecord().lightIntensity, 1.5f);
}

TEST_F(Settings, LightIntensityOffTheCycleStartsOver) {
    // 1.2, 0 and 7 are not steps of the cycle and 3 is its last step; from each of them one press
    // leads to 1. Boot runs inside the loop, so each value is tried in a fresh run.
    for (float stored : {1.2f, 3.0f, 0.0f, 7.0f}) {
        SCOPED_TRACE(stored);
        Boot();
        Record().lightIntensity = stored;
        Open();
        EXPECT_EQ(Label("Canvas/Page1/LightIntensityValue"), MenuSettings::IntensityLabel(stored));
        Press("Canvas/Page1/LightIntensityStep");
        EXPECT_EQ(Record().lightIntensity, 1.0f);
        EXPECT_EQ(Label("Canvas/Page1/LightIntensityValue"), "1");
    }
    // The loop compares the label with IntensityLabel itself, so these two lines fix the format
    // independently: a decimal where it is needed and none for a whole number.
    EXPECT_EQ(MenuSettings::IntensityLabel(1.2f), "1.2");
    EXPECT_EQ(MenuSettings::IntensityLabel(2.0f), "2");
}

TEST_F(Settings, OnOffSettingsFlipAndAreWrittenAtOnce) {
    struct Case {
        const char* control;
        const char* value;
        bool Save::*field;
        const char* onText;
        const char* offText;
    };
    const Case cases[] = {
        {"Canvas/Page1/ShadowsStep", "Canvas/Page1/ShadowsValue", &Save::shadows, "On", "Off"},
        {"Canvas/Page1/MusicStep", "Canvas/Page1/MusicValue", &Save::music, "On", "Off"},
        {"Canvas/Page1/SoundsStep", "Canvas/Page1/SoundsValue", &Save::sounds, "On", "Off"},
        // Swapped sides are the "on" state here.
        {"Canvas/Page1/ButtonsSidesStep", "Canvas/Page1/ButtonsSidesValue", &Save::negationButtons, "Swapped",
         "Normal"},
    };
    Boot();
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        bool before = Record().*c.field;
        // Two presses flip the setting and flip it back, so both texts are checked whatever the
        // starting value, and the next case finds the record as it was.
        for (int press = 0; press < 2; ++press) {
            Press(c.control);
            bool now = Record().*c.field;
            EXPECT_NE(now, before);
            EXPECT_EQ(Label(c.value), now ? c.onText : c.offText);
            EXPECT_EQ(run->FileRecord().*c.field, now) << "written at once";
            before = now;
        }
    }
}

TEST_F(Settings, MusicStopsAndStartsTheMenuMusic) {
    Boot();
    Open();
    // Asserted first, because with no track playing the empty name after the first press would
    // prove nothing.
    ASSERT_EQ(run->Music(), "MainMenuMusic");
    Press("Canvas/Page1/MusicStep");
    EXPECT_EQ(run->Music(), "");
    Press("Canvas/Page1/MusicStep");
    EXPECT_EQ(run->Music(), "MainMenuMusic");
}

TEST_F(Settings, FrameRateStepsSavesAndReachesThePlatform) {
    Boot();
    GooglePlay::Start();
    ASSERT_TRUE(GooglePlay::authenticate);
    Open();
    ToPage2();
    struct Step {
        int rate;
        const char* label;
        int unlocks;
    };
    // 30 -> 60 unlocks every time; 60 -> 30 does not.
    const Step steps[] = {{60, "60 fps", 1}, {30, "30 fps", 1}, {60, "60 fps", 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        Press("Canvas/Page2/FramerateStep");
        EXPECT_EQ(Record().framerate, s.rate);
        EXPECT_EQ(Label("Canvas/Page2/FramerateValue"), s.label);
        EXPECT_EQ(run->FileRecord().framerate, s.rate);
        EXPECT_EQ(run->game->app().TargetFrameRate(), s.rate);
        EXPECT_EQ(Unlocks(AchievementIds::ACH_FRAMERATE_60), s.unlocks);
    }

    // A rate off the cycle stays, is written and applied again; its label keeps its text.
    Record().framerate = 45;
    run->Tap("Canvas/ButtonLeft");
    run->game->Seconds(0.6);
    ToPage2();
    EXPECT_EQ(Label("Canvas/Page2/FramerateValue"), "45 fps");
    // The platform is set to a rate other than 45, so the 45 read after the press must have been
    // applied by it.
    run->game->app().SetTargetFrameRate(30);
    Press("Canvas/Page2/FramerateStep");
    EXPECT_EQ(Record().framerate, 45);
    EXPECT_EQ(Label("Canvas/Page2/FramerateValue"), "45 fps");
    EXPECT_EQ(run->FileRecord().framerate, 45);
    EXPECT_EQ(run->game->app().TargetFrameRate(), 45);
    EXPECT_EQ(Unlocks(AchievementIds::ACH_FRAMERATE_60), 2);

    // A rate of 0 or less runs at 30, and the label says what runs rather than "0 fps".
    for (int stored : {0, -5}) {
        SCOPED_TRACE(stored);
        Record().framerate = stored;
        run->Tap("Canvas/ButtonLeft");
        run->game->Seconds(0.6);
        ToPage2();
        EXPECT_EQ(Label("Canvas/Page2/FramerateValue"), "30 fps");
        Press("Canvas/Page2/FramerateStep");
        // The record keeps 0 or -5 as stored; 30 replaces it in the label and on the platform. The
        // platform was left at 45 by the step above, so the first 30 read there was newly applied.
        EXPECT_EQ(Record().framerate, stored);
        EXPECT_EQ(Label("Canvas/Page2/FramerateValue"), "30 fps");
        EXPECT_EQ(run->game->app().TargetFrameRate(), 30);
    }
}

// A tap anywhere on a row steps its setting: on the caption and on the value box, which look
// like part of the control, as well as on the turn mark.
TEST_F(Settings, ATapAnywhereOnARowStepsIt) {
    Boot();
    Open();
    mb::UISystem& ui = mb::UISystem::Of(run->game->engine);
    // Gives the middle of an object's rectangle for a press by position. It returns a value, so it
    // cannot use ASSERT, which needs a void function; a missing object is recorded as a failure
    // and a default point is returned.
    auto centre = [&](const std::string& path) {
        mb::Object* o = run->game->Find(path);
        if (!o) {
            ADD_FAILURE() << "no " << path;
            return mb::Vec2{};
        }
        return o->GetComponent<mb::UIRect>()->WorldRect().Centre();
    };
    // The expected state is flipped by hand after each press. From On in a new record the three
    // parts give Off, On and Off, so a part that took no press, or took it twice, would break the
    // sequence.
    bool shadows = Record().shadows;
    for (const char* part :
         {"Canvas/Page1/Shadows", "Canvas/Page1/ShadowsValue", "Canvas/Page1/ShadowsStep/Mark"}) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(ui.PressAt(centre(part)));
        run->game->Frames(1);
        shadows = !shadows;
        EXPECT_EQ(Record().shadows, shadows);
        EXPECT_EQ(Label("Canvas/Page1/ShadowsValue"), shadows ? "On" : "Off");
    }
    // The caption's far left end belongs to the row too.
    mb::Rect caption =
        run->game->Find("Canvas/Page1/LightIntensity")->GetComponent<mb::UIRect>()->WorldRect();
    EXPECT_TRUE(ui.PressAt({caption.min.x + 4, caption.Centre().y}));
    run->game->Frames(1);
    EXPECT_EQ(Label("Canvas/Page1/LightIntensityValue"), "1.5");
}

TEST_F(Settings, LanguageCyclesAndRedrawsPageTwo) {
    Boot();
    Open();
    ToPage2();
    struct Step {
        const char* lang;
        const char* name;
        const char* heading;
        const char* onText;
    };
    // Each language by its own name.
    const Step steps[] = {{"cz", "Čeština", "Nastavení", "Zapnuto"},
                          {"it", "Italiano", "Impostazioni", "Attivo"},
                          {"en", "English", "Settings", "On"}};
    // From English in a new record the presses go to cz, to it and back to en, which closes the
    // cycle. The sign-in value is checked besides the heading, so a redraw that changed just the
    // captions would fail.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.lang);
        Press("Canvas/Page2/LanguageStep");
        EXPECT_EQ(Record().lang, s.lang);
        EXPECT_EQ(run->FileRecord().lang, s.lang);
        EXPECT_EQ(Label("Canvas/Page2/LanguageValue"), s.name);
        EXPECT_EQ(Label("Canvas/Page2/Heading"), s.heading);
        EXPECT_EQ(Label("Canvas/Page2/LoginValue"), s.onText);
        EXPECT_TRUE(run->Shown("Canvas/Page2"));
    }
}

TEST_F(Settings, AnUnknownLanguageStaysAndReadsCzech) {
    Boot();
    Record().lang = "it";
    Open();
    ToPage2();
    // Set after page two was drawn in Italian, so the Italian texts are the last ones loaded. The
    // press keeps and saves this code, the language's name falls back to Čeština, and the heading
    // stays Italian.
    Record().lang = "de";
    Press("Canvas/Page2/LanguageStep");
    EXPECT_EQ(Record().lang, "de");
    EXPECT_EQ(run->FileRecord().lang, "de");
    EXPECT_EQ(Label("Canvas/Page2/LanguageValue"), "Čeština");
    EXPECT_EQ(Label("Canvas/Page2/Heading"), "Impostazioni") << "no table for it: the last one stays";
}

TEST_F(Settings, ALanguageChosenBeforeTheFirstPlayGivesWayToTheDevice) {
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both are cleared; otherwise the
    // settings of the machine running the test could decide the device language.
    flow_test::ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    flow_test::ScopedEnv lang("LANG", "en_GB.UTF-8");
    for (bool firstPlay : {true, false}) {
        SCOPED_TRACE(firstPlay ? "firstPlay" : "played before");
        Boot(firstPlay);
        Open();
        ToPage2();
        Press("Canvas/Page2/LanguageStep");
        Press("Canvas/Page2/LanguageStep");
        ASSERT_EQ(run->FileRecord().lang, "it");
        // The bytes are copied before the second Boot destroys this run. They carry the firstPlay
        // set by the first Boot, and the outcome follows from it: true gives the device's English,
        // false keeps the saved Italian.
        std::string saved = run->FileBytes();
        Boot(firstPlay, saved);
        EXPECT_EQ(Record().lang, firstPlay ? "en" : "it");
        EXPECT_EQ(Label("Screen/Main/Settings/Text"), firstPlay ? "Settings" : "Impostazioni");
    }
}

TEST_F(Settings, AutomaticSignInActsOnTheNextMenuEntry) {
    struct Case {
        const char* what;
        bool firstPlay, autoLogIn, signedIn;
        bool signsIn;   // the menu entry after going back signs in
        bool signedOut; // signed in after that entry
    };
    const Case cases[] = {
        {"turned on by a returning player", false, false, false, true, true},
        {"turned on before the first play", true, false, false, false, false},
        {"turned off leaves the sign-in", false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(c.firstPlay);
        Record().autoLogIn = c.autoLogIn;
        if (c.signedIn) GooglePlay::Start();
        // The flag is set outright in both directions, so a sign-in left from Boot does not count
        // in the cases that begin signed out.
        GooglePlay::authenticate = c.signedIn;
        // Puts the starting autoLogIn on file, so the check that the control does not write has a
        // known value to compare with.
        SaveLoad::SaveGame();
        Open();
        ToPage2();
        int attempts = run->Services().SignInAttempts();
        Press("Canvas/Page2/LoginStep");
        EXPECT_EQ(Record().autoLogIn, !c.autoLogIn);
        EXPECT_EQ(Label("Canvas/Page2/LoginValue"), c.autoLogIn ? "Off" : "On");
        EXPECT_EQ(FromRoom::fromRoom, c.autoLogIn ? 1 : -1);
        EXPECT_EQ(run->FileRecord().autoLogIn, c.autoLogIn) << "not written by the control";

        run->Tap("Canvas/Back");
        ASSERT_TRUE(run->game->Await("Menu", 2));
        run->game->Frames(1);
        EXPECT_EQ(run->Services().SignInAttempts() > attempts, c.signsIn);
        EXPECT_EQ(GooglePlay::authenticate, c.signedOut);
        EXPECT_EQ(run->FileRecord().autoLogIn, !c.autoLogIn) << "the menu's entry writes it";
        EXPECT_EQ(FromRoom::fromRoom, 1);
    }
}

TEST_F(Settings, RestartResetsProgressKeepsTheRestAndSaysSo) {
    Boot(false);
    // Fills both groups of fields: those the restart must reset, such as money, mana, language and
    // frame rate, and those it must keep, such as hearths and the three numOf counters.
    Save& s = Record();
    s.money = 900;
    s.mana = 17;
    s.extracoins = 5;
    s.hearths = 7;
    s.numOfShoots = 21;
    s.numOfJumps = 300;
    s.numOfMana = 40;
    s.autoLogIn = false;
    s.shadows = false;
    s.lightIntensity = 2.5f;
    s.sounds = false;
    s.lang = "it";
    s.framerate = 60;
    s.negationButtons = true;
    for (bool Save::*flag : {&Save::leaf, &Save::mistletoe, &Save::goldMushroom, &Save::item1, &Save::item6})
        s.*flag = true;
    SaveLoad::SaveGame();
    run->game->app().SetTargetFrameRate(60);
    Open();
    Press("Canvas/Page1/MusicStep");
    ASSERT_EQ(run->Music(), "");
    ToPage2();

    // The restart asks first; the answer that keeps everything changes nothing.
    const Save before = Record();
    Press("Canvas/Page2/RestartControl");
    ASSERT_TRUE(run->Shown("Canvas/RestartQuestion"));
    EXPECT_FALSE(run->Shown("Canvas/RestartPopup"));
    EXPECT_EQ(Label("Canvas/RestartQuestion/Panel/Message"),
              "Cancellare tutti i progressi? Monete, mana, ingredienti, pozioni e impostazioni tornano "
              "all’inizio e non si può annullare.")
        << "in the player's language";
    EXPECT_EQ(Label("Canvas/RestartQuestion/Panel/Yes"), "Cancella");
    EXPECT_EQ(Label("Canvas/RestartQuestion/Panel/No"), "Annulla");
    EXPECT_EQ(Record(), before);
    EXPECT_FALSE(run->game->Tap("Canvas/Page2/LanguageStep")) << "nothing behind the question takes a press";
    Press("Canvas/RestartQuestion/Panel/No");
    EXPECT_FALSE(run->Shown("Canvas/RestartQuestion"));
    EXPECT_EQ(Record(), before);
    EXPECT_EQ(run->FileRecord(), before);

    Press("Canvas/Page2/RestartControl");
    Press("Canvas/RestartQuestion/Panel/Yes");
    EXPECT_FALSE(run->Shown("Canvas/RestartQuestion"));
    // Starts from a default record and names the six fields that survive a restart, so a field not
    // named here must be back at its default. A new Save field that should survive needs a line
    // here.
    Save expected;
    expected.hearths = 7;
    expected.numOfShoots = 21;
    expected.numOfJumps = 300;
    expected.numOfMana = 40;
    expected.autoLogIn = false;
    expected.firstPlay = false;
    EXPECT_EQ(Record(), expected) << "every progress flag, coins, mana and setting back to a new record's";
    EXPECT_EQ(run->FileRecord(), expected) << "written at once";

    ASSERT_TRUE(run->Shown("Canvas/RestartPopup"));
    EXPECT_EQ(
        Label("Canvas/RestartPopup/Panel/Message"),
        "Your progress was reset: coins, mana, ingredients, potions and settings are back to the start.");
    EXPECT_EQ(Label("Canvas/RestartPopup/Panel/Close"), "Close");
    // The screen shows what is now in force.
    EXPECT_EQ(Label("Canvas/Page2/LanguageValue"), "English");
    EXPECT_EQ(Label("Canvas/Page2/FramerateValue"), "30 fps");
    EXPECT_EQ(Label("Canvas/Page2/Heading"), "Settings");
    EXPECT_EQ(run->game->app().TargetFrameRate(), 30);
    EXPECT_EQ(run->Music(), "MainMenuMusic");

    // Nothing behind the popup takes a press.
    EXPECT_FALSE(run->game->Tap("Canvas/Page2/LanguageStep"));
    EXPECT_FALSE(run->game->Tap("Canvas/Back"));
    run->game->Frames(1);
    EXPECT_EQ(Record().lang, "en");
    Press("Canvas/RestartPopup/Panel/Close");
    EXPECT_FALSE(run->Shown("Canvas/RestartPopup"));
    // Possible once the popup is closed, since it blocks the controls behind it. The turn writes
    // page one again, where shadows go from the stored false back to On and the sides from swapped
    // to Normal.
    run->Tap("Canvas/ButtonLeft");
    run->game->Seconds(0.6);
    EXPECT_EQ(Label("Canvas/Page1/ShadowsValue"), "On");
    EXPECT_EQ(Label("Canvas/Page1/ButtonsSidesValue"), "Normal");
}

TEST_F(Settings, ReplayVideoAndBack) {
    Boot(false);
    Open();
    ToPage2();
    Press("Canvas/Page2/ReplayVideoControl");
    EXPECT_EQ(Ads::BannerState(), "hidden");
    ASSERT_TRUE(run->game->Await("Video", 2));

    ASSERT_TRUE(run->LoadVia("Menu"));
    Open();
    // Lets the opening fade finish, so the darkness measured 0.2 seconds after Back belongs to the
    // fade-out. The scene is still there at 0.4 seconds and has changed by 0.6.
    run->game->Seconds(0.5);
    run->Tap("Canvas/Back");
    run->game->Seconds(0.2);
    EXPECT_GT(run->FadeAlpha(), 0.2f) << "the screen fades out first";
    run->game->Seconds(0.2);
    EXPECT_EQ(run->Scene(), "MenuSettings");
    run->game->Seconds(0.2);
    EXPECT_EQ(run->Scene(), "Menu");
}

} // namespace
