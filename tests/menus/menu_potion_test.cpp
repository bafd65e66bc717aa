// The potion workshop on its shipped scene: what it shows for each stage of progress, where the
// start control leads, the memory game's sequence, lights, taps and brewing, taking a potion and
// leaving. The menu, level selection and the ending video are stand-in scenes here, so a load
// shows as the scene that became active.
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/flow/MusicManager.h"
#include "game/menus/MenuPotion.h"
#include "game/services/AchievementIds.h"
#include "menus/ScreenFixture.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Indexed by potion number less one, so potion 3 is kPotionFlags[2], which is item3. Being member
// pointers, the entries work alike on the live record, on one read back from the file and on a
// local Save.
bool Save::*const kPotionFlags[6] = {&Save::item1, &Save::item2, &Save::item3,
                                     &Save::item4, &Save::item5, &Save::item6};

// The picture name of an empty slot. Cases read emptiness from the sprite's name, not from whether
// the slot is shown.
const std::string kT = "Transparent";

// Takes the button's index from 0, the same numbering the sequence in `memory` uses, while the
// scene's names count from 1: index 4 is Ingredient5. A value from the sequence can therefore be
// passed in as it is.
std::string IngredientPath(int k) {
    return "Screen/Ingredients/Ingredient" + std::to_string(k + 1);
}
// Takes the potion's own number, from 1, unlike IngredientPath, which counts from 0.
std::string BottlePath(int n) {
    return "Screen/Shelf/Bottle" + std::to_string(n);
}

// Drives the workshop the way a player would. A case calls Boot for a clean run, sets progress
// with SetLevels and SetPotions, then Open; Announce, PlayBack and TapIngredients carry one round
// of the memory game. The order matters: Boot replaces the record, so flags set before it are
// lost, and Open loads the scene, so what the screen shows at opening comes from flags set before
// it. The remaining helpers read pictures, glows, sounds and the saved file back as plain values
// to compare.
class Workshop : public menus_test::ScreenFixture {
protected:
    void SetUp() override {
        // The default languages of CopyShipped bring the English, Czech and Italian texts, and
        // cases below open the screen in each of the three.
        CopyShipped("MenuPotion", "menuPotion");
        // The clips the cases look for by name through Effects.
        for (const char* clip : {"SoundClick", "SoundCoin", "SoundAttack", "SoundPickUp", "SoundTurn"})
            assets.Copy(std::string("audio/") + clip + ".ogg");
        // One chime for each place of a sequence; the longest, for potion 6, has ten places.
        for (int k = 1; k <= 10; ++k)
            assets.Copy("audio/SoundChime" + std::to_string(k) + ".ogg");
        // The audio manager as start-up makes it, kept across loads.
        assets.Write("scenes/Boot.json", R"({"objects": [
            {"name": "MusicManager", "components": [{"type": "MusicManager",
               "sources": ["MusicManager/Music", "MusicManager/E1", "MusicManager/E2", "MusicManager/E3"]}],
             "children": [
               {"name": "Music", "components": [{"type": "AudioSource", "loop": true}]},
               {"name": "E1", "components": [{"type": "AudioSource"}]},
               {"name": "E2", "components": [{"type": "AudioSource"}]},
               {"name": "E3", "components": [{"type": "AudioSource"}]}]}]})");
        // Boot and MenuPotion are in the folder by now, so they are merely listed. The other three
        // are where the workshop's controls lead, and WriteBuild writes them as empty scenes with
        // a loader.
        WriteBuild({"Boot", "MenuPotion"}, {"Menu", "MenuPlay", "EndVideo"});
        Boot();
    }

    // A new run of the game with a new record, signed in so achievements are recorded.
    void Boot(uint64_t seed = 5489u) {
        // This Boot hides the fixture's, so the call has to be qualified; a plain Boot(seed) would
        // call itself without end. The fixture's part drops the old game and makes the new record
        // that the steps below build on.
        ScreenFixture::Boot(seed);
        ASSERT_TRUE(game->engine.LoadSceneNow("Boot"));
        // Has to come while the Boot scene is still active and before the workshop is opened:
        // Effects looks the manager up by name later, and without this the load of MenuPotion
        // would take it away with its scene.
        game->engine.KeepAcrossLoads(*game->engine.FindByName("MusicManager"));
        // Signing in is not taken as done at once: two frames run before the flag is checked.
        // Cases that read Unlocks depend on it.
        GooglePlay::Start();
        game->Frames(2);
        ASSERT_TRUE(GooglePlay::authenticate);
    }
    // Both ends count, and levels are numbered from 1. A range that ends before it starts sets
    // nothing, which is how the case table gets a new record from SetLevels(1, 0). Flags are added
    // and never cleared, so a fresh start needs Boot.
    void SetLevels(int from, int to) {
        for (int level = from; level <= to; ++level)
            Save::current->*menus_test::LevelFlag(level) = true;
    }
    // The list may have gaps; the case about broken potion runs sets {2, 6} on purpose.
    void SetPotions(const std::vector<int>& potions) {
        for (int n : potions)
            Save::current->*kPotionFlags[n - 1] = true;
    }
    // The language goes into the record before the load, so the screen comes up in it. Load also
    // runs the first frame.
    void Open(const std::string& lang = "en") {
        Save::current->lang = lang;
        Load("MenuPotion");
    }

    // Looked up again at each call, because a reference kept across Boot or Open would point into
    // a scene that is gone. It needs the workshop to be the active scene.
    MenuPotion& Screen() { return *game->engine.FindObjectOfType<MenuPotion>(); }
    // The image at `path`; a case that left the workshop gets a blank stand-in and a failure.
    mb::Image& ImageAt(const std::string& path) {
        mb::Object* o = game->Find(path);
        mb::Image* image = o ? o->GetComponent<mb::Image>() : nullptr;
        if (image) return *image;
        ADD_FAILURE() << "no image at " << path << " in " << Scene();
        // Static so that the reference handed out stays valid after the return. The failure is
        // recorded just above, and the case can run on to report its other checks instead of
        // crashing.
        static mb::Image missing;
        return missing;
    }
    // The pictures of the six slots, result slot last.
    std::vector<std::string> Slots() {
        // Indexes 0 to 4 are the ingredient sockets and 5 is the result, so cases read Slots()[4]
        // for the fifth ingredient, the one that decides a brew, and Slots()[5] for the potion.
        std::vector<std::string> out;
        for (int k = 0; k < 5; ++k)
            out.push_back(ImageAt(IngredientPath(k) + "/Picture").sprite);
        out.push_back(ImageAt("Screen/Result").sprite);
        return out;
    }
    // Numbers in rising order, so a case can compare with a plain list. Potion 6 has no place
    // here: taking it ends the game.
    std::vector<int> ShownBottles() {
        std::vector<int> out;
        for (int n = 1; n <= 5; ++n)
            if (Shown(BottlePath(n))) out.push_back(n);
        return out;
    }
    // Takes DrawAlpha, not the alpha in the image's color, which StartAlpha below reads. The two
    // are not interchangeable in a comparison.
    float Alpha(const std::string& path) { return ImageAt(path).DrawAlpha(); }
    float Highlight(int k) { return Alpha(IngredientPath(k) + "/Glow"); }
    // A lit button grows through its sizeDelta, so a case takes the width at rest first and
    // compares later readings with it.
    float Width(int k) { return game->Find(IngredientPath(k))->GetComponent<mb::UIRect>()->sizeDelta.x; }
    // Effect clips playing now.
    std::multiset<std::string> Effects() {
        // Source 0 is the music, as the Boot scene lists it, so counting starts at 1. A multiset
        // keeps two sources playing the same clip as two. A clip that has ended is no longer
        // counted, which is why some cases wait half a second before they count the sound of a new
        // tap.
        auto* manager = game->engine.FindByName("MusicManager")->GetComponent<MusicManager>();
        std::multiset<std::string> out;
        for (size_t i = 1; i < manager->sources.size(); ++i)
            if (manager->sources[i]->IsPlaying()) out.insert(manager->sources[i]->ClipName());
        return out;
    }
    // Achievements unlocked, in the order they were reported, by their readable key; an id without
    // a key is kept as it is, so an unexpected one still shows in a failed comparison. Reports of
    // other kinds are passed over.
    std::vector<std::string> Unlocks() {
        std::vector<std::string> out;
        for (const auto& r : dynamic_cast<LocalGameServices&>(GooglePlay::Client()).Reports())
            if (r.kind == "unlock") out.push_back(AchievementIds::KeyOf(r.id).value_or(r.id));
        return out;
    }
    // Start pressed on a complete stage: the announcement, then `memory` replaced by `sequence`
    // (when given) so a case can choose what the player must repeat.
    void Announce(const std::vector<int>& sequence = {}) {
        // The press draws a sequence of its own, so the replacement must come after it. An empty
        // argument means "keep what was drawn", and the cases about length and randomness rely on
        // that.
        Tap("Screen/Start");
        ASSERT_TRUE(Shown("Popup"));
        if (!sequence.empty()) Screen().memory.assign(sequence.begin(), sequence.end());
    }
    // Continue, and frames until the playback has ended and taps are taken.
    void PlayBack() {
        // Half a second of lead, two seconds for each light and a small margin: five places take
        // 0.5 + 10 + 0.05 = 10.55 s. Taps are taken from 10.5 s, the moment the last light starts,
        // so on return that light is still on. A case that measures glows afterwards has to wait
        // for it to go out.
        Tap("Popup/Continue");
        game->Seconds(0.5 + 2.0 * static_cast<double>(Screen().memory.size()) + 0.05);
        ASSERT_TRUE(Screen().listen);
    }
    // Indexes from 0, as in the sequence, so a right answer is the sequence itself.
    void TapIngredients(const std::vector<int>& taps) {
        for (int k : taps)
            Tap(IngredientPath(k));
    }
    // What the status line says, or "" while it is hidden.
    std::string Status() { return Shown("Screen/Status") ? Label("Screen/Status/Text") : ""; }
    // The beads shown, 'o' empty and '*' filled, left to right.
    std::string Beads() {
        // The beads are gathered by name and then sorted by their x position, so the string shows
        // what the player sees from left to right, whatever order the names run in.
        std::vector<std::pair<float, char>> shown;
        for (int i = 1; i <= 10; ++i) {
            std::string path = "Screen/Status/Progress/Bead" + std::to_string(i);
            if (!Shown(path)) continue;
            float x = game->Find(path)->GetComponent<mb::UIRect>()->anchoredPosition.x;
            shown.emplace_back(x, ImageAt(path).sprite == "BeadFull" ? '*' : 'o');
        }
        std::sort(shown.begin(), shown.end());
        std::string out;
        for (auto& [x, c] : shown)
            out += c;
        return out;
    }
    // The mean x of the beads shown, near 0 when the row is centred. With no bead shown it is 0 as
    // well, so a case checks Beads first.
    float BeadsMiddle() {
        float sum = 0;
        int n = 0;
        for (int i = 1; i <= 10; ++i) {
            std::string path = "Screen/Status/Progress/Bead" + std::to_string(i);
            if (!Shown(path)) continue;
            sum += game->Find(path)->GetComponent<mb::UIRect>()->anchoredPosition.x;
            ++n;
        }
        return n ? sum / static_cast<float>(n) : 0;
    }
    // The alpha in the image's own color. It is compared with its value while idle rather than
    // with a fixed number, so the scene's choice of tint does not matter here.
    float StartAlpha() { return ImageAt("Screen/Start").color.a; }
    // The record in the file, or nullopt when none has been written.
    std::optional<Save> FileRecord() {
        // No file is a proper answer here, since several cases check that nothing was saved.
        // Record 0 is the one Boot adds to the list.
        if (!std::filesystem::exists(SaveLoad::FilePath())) return std::nullopt;
        return SaveLoad::ReadFile(SaveLoad::FilePath())->saves[0];
    }
};

// ---- opening and the start control -------------------------------------------------------------

TEST_F(Workshop, EachStageShowsItsIngredientsBottlesAndWhereStartLeads) {
    struct Case {
        const char* what;
        int levelsTo;                 // levels 1..levelsTo done, plus the stage's own below
        std::vector<int> stageLevels; // further levels done
        std::vector<int> potions;
        std::vector<std::string> slots;
        std::vector<int> bottles;
        const char* label;
        const char* afterStart; // scene after the start press
        int fromRoom;           // written by the press (1 when it writes nothing)
    };
    // Two things decide a row: how many potions are brewed and whether the fifth socket is filled.
    // With potions 1 and 2, Start leads to block 3, so fromRoom is 3. With potions 1 to 4 and
    // level 25 alone, sockets one to four are empty, yet the label is Brew and the press opens the
    // announcement without a load. With five potions the first press stays on the screen too, as
    // it moves the potions into the sockets.
    const Case cases[] = {
        {"a new record", 0, {}, {}, {kT, kT, kT, kT, kT, kT}, {}, "Next level", "MenuPlay", 1},
        {"levels 1-4 done",
         4,
         {},
         {},
         {"Item01", "Item02", "Item03", "Item04", kT, kT},
         {},
         "Next level",
         "MenuPlay",
         1},
        {"levels 1-5 done, potion 1 not brewed",
         5,
         {},
         {},
         {"Item01", "Item02", "Item03", "Item04", "Item05", kT},
         {},
         "Brew",
         "MenuPotion",
         1},
        {"potion 1 brewed, block 2 not started",
         5,
         {},
         {1},
         {kT, kT, kT, kT, kT, kT},
         {1},
         "Next level",
         "MenuPlay",
         2},
        {"potions 1 and 2, stage 3 incomplete",
         10,
         {11, 13},
         {1, 2},
         {"Item11", kT, "Item13", kT, kT, kT},
         {1, 2},
         "Next level",
         "MenuPlay",
         3},
        {"potions 1-3", 15, {}, {1, 2, 3}, {kT, kT, kT, kT, kT, kT}, {1, 2, 3}, "Next level", "MenuPlay", 4},
        {"potions 1-4, level 25 done out of order",
         20,
         {25},
         {1, 2, 3, 4},
         {kT, kT, kT, kT, "Item25", kT},
         {1, 2, 3, 4},
         "Brew",
         "MenuPotion",
         1},
        {"potions 1-4",
         20,
         {},
         {1, 2, 3, 4},
         {kT, kT, kT, kT, kT, kT},
         {1, 2, 3, 4},
         "Next level",
         "MenuPlay",
         5},
        {"potions 1-5, potion 6 not brewed",
         25,
         {},
         {1, 2, 3, 4, 5},
         {kT, kT, kT, kT, kT, kT},
         {1, 2, 3, 4, 5},
         "Next level",
         "MenuPotion",
         1},
        {"all six potions",
         25,
         {},
         {1, 2, 3, 4, 5, 6},
         {kT, kT, kT, kT, kT, kT},
         {},
         "Next level",
         "EndVideo",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs its own run: the flags would otherwise add up, and fromRoom would keep
        // the last press. The row with level 25 expects 1 right after a row that left 4.
        Boot();
        SetLevels(1, c.levelsTo);
        for (int level : c.stageLevels)
            SetLevels(level, level);
        SetPotions(c.potions);
        Open();
        EXPECT_EQ(Slots(), c.slots);
        EXPECT_EQ(ShownBottles(), c.bottles);
        EXPECT_EQ(Label("Screen/Start"), c.label);
        EXPECT_EQ(Label("Screen/Back"), "Back");
        EXPECT_FALSE(Shown("Popup"));
        // The load is asked for by the press and carried out in the frames after it, hence the two
        // frames before the scene's name is read.
        Tap("Screen/Start");
        game->Frames(2);
        EXPECT_EQ(Scene(), c.afterStart);
        EXPECT_EQ(FromRoom::fromRoom, c.fromRoom);
    }
}

// Two covers lie over the screen at opening and behave differently: the white, used for brewing,
// must be gone in the first frames, while the fade starts nearly opaque and clears within half a
// second.
TEST_F(Workshop, OpeningFadesInAndHidesTheWhiteAndTheHighlights) {
    Open();
    game->Frames(1);
    EXPECT_FLOAT_EQ(Alpha("Canvas/White"), 0.0f) << "the white image vanishes at once";
    for (int k = 0; k < 5; ++k)
        EXPECT_FLOAT_EQ(Highlight(k), 0.0f) << k;
    EXPECT_GT(Alpha("Canvas/Fade"), 0.5f);
    game->Seconds(0.5);
    EXPECT_FLOAT_EQ(Alpha("Canvas/Fade"), 0.0f);
}

// Progress is expected as an unbroken run of potions from the first. {1, 2, 3, 5} lacks potion 4
// and {2, 6} lacks the first, so no stage fits: Start opens no popup, starts no load and leaves
// fromRoom at 1, and the sockets stay empty.
TEST_F(Workshop, AGapInThePotionFlagsMakesStartDoNothing) {
    for (const std::vector<int>& potions : std::vector<std::vector<int>>{{2}, {1, 3}, {1, 2, 3, 5}, {2, 6}}) {
        SCOPED_TRACE(::testing::PrintToString(potions));
        Boot();
        SetPotions(potions);
        Open();
        Tap("Screen/Start");
        game->Frames(2);
        EXPECT_EQ(Scene(), "MenuPotion");
        EXPECT_EQ(FromRoom::fromRoom, 1);
        EXPECT_FALSE(Shown("Popup"));
        EXPECT_EQ(Slots(), std::vector<std::string>(6, kT));
    }
}

TEST_F(Workshop, FivePotionsGoIntoTheSlotsByStartOrByTheBottles) {
    // The five brewed potions stand in the ingredient sockets; the sixth entry is the result slot,
    // still empty before the last brew.
    const std::vector<std::string> potions = {"SpecialItem1", "SpecialItem2", "SpecialItem3",
                                              "SpecialItem4", "SpecialItem5", kT};
    // Both ways fill the sockets and clear the shelf but differ in two details the case holds
    // fast: Start turns its label to Brew without a sound, while a bottle plays the pick-up clip
    // and leaves the label at "Next level". The next press of Start announces ten places either
    // way, so what it does follows the sockets and not the label.
    for (bool byBottle : {false, true}) {
        SCOPED_TRACE(byBottle ? "bottles" : "start");
        Boot();
        SetLevels(1, 25);
        SetPotions({1, 2, 3, 4, 5});
        Open();
        Tap(byBottle ? BottlePath(3) : "Screen/Start");
        EXPECT_EQ(Slots(), potions);
        EXPECT_EQ(ShownBottles(), std::vector<int>{});
        EXPECT_EQ(Label("Screen/Start"), byBottle ? "Next level" : "Brew");
        EXPECT_EQ(Effects().count("SoundPickUp"), byBottle ? 1u : 0u);
        // The next start press brews potion 6.
        Tap("Screen/Start");
        EXPECT_TRUE(Shown("Popup"));
        EXPECT_EQ(Screen().memory.size(), 10u);
    }
}

// Four potions stand on the shelf and can be tapped, but they move to the sockets only once the
// fifth is there. The tap changes nothing and makes no sound at all, not even a click.
TEST_F(Workshop, TheBottlesDoNothingBeforeFivePotions) {
    SetLevels(1, 20);
    SetPotions({1, 2, 3, 4});
    Open();
    Tap(BottlePath(1));
    EXPECT_EQ(Slots(), std::vector<std::string>(6, kT));
    EXPECT_EQ(ShownBottles(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(Effects().empty());
}

// ---- the sequence ------------------------------------------------------------------------------

TEST_F(Workshop, SequenceLengthFollowsThePotionAndTheAnnouncementNamesIt) {
    struct Case {
        std::vector<int> potions;
        size_t length;
    };
    // Five places plus one for each potion brewed: none gives 5, four give 9. The tenth place
    // comes with five potions, which the case about filling the sockets covers.
    const Case cases[] = {{{}, 5}, {{1}, 6}, {{1, 2}, 7}, {{1, 2, 3}, 8}, {{1, 2, 3, 4}, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Boot();
        SetPotions(c.potions);
        // The block being worked on follows from the number of potions: with two brewed, stage is
        // 2 and levels 11 to 15 are set. Earlier blocks are left unset, as a brew does not ask for
        // them.
        int stage = static_cast<int>(c.potions.size());
        SetLevels(stage * 5 + 1, stage * 5 + 5);
        Open();
        // A leftover from an earlier answer, put there so the check for 0 below proves that the
        // announcement resets the place; without it the value could have been 0 all along.
        Screen().position = 3;
        Announce();
        EXPECT_EQ(Screen().memory.size(), c.length);
        EXPECT_EQ(Screen().position, 0);
        // The values are button indexes, so one outside 0 to 4 would ask for a button that does
        // not exist.
        for (int v : Screen().memory)
            EXPECT_TRUE(v >= 0 && v <= 4) << v;
        EXPECT_EQ(Label("Popup/Text"), "Watch closely and repeat the " + std::to_string(c.length) +
                                           " ingredients in the same order.");
        EXPECT_TRUE(Shown("Popup/Continue"));
        EXPECT_EQ(Label("Popup/Continue"), "Continue");
        EXPECT_EQ(Label("Popup/Back"), "Back");
        EXPECT_FALSE(Shown("Screen/Back"));
        EXPECT_FALSE(Shown("Screen/Start"));
    }
    // SequenceLength works from a record alone, so a local one will do, with no scene or run.
    // After the sixth potion there is nothing left to repeat, and the length is 0.
    Save all;
    for (auto flag : kPotionFlags)
        all.*flag = true;
    EXPECT_EQ(MenuPotion::SequenceLength(all), 0);
}

TEST_F(Workshop, AnnouncementsInCzechAndItalian) {
    struct Case {
        const char* lang;
        std::vector<int> potions;
        const char* text;
        const char* cont;
        const char* back;
    };
    const Case cases[] = {
        {"cz", {}, "Dávej pozor a zopakuj 5 přísad ve stejném pořadí.", "Pokračovat", "Zpět"},
        {"cz", {1, 2, 3, 4, 5}, "Dávej pozor a zopakuj 10 přísad ve stejném pořadí.", "Pokračovat", "Zpět"},
        {"cz", {1, 2, 3}, "Dávej pozor a zopakuj 8 přísad ve stejném pořadí.", "Pokračovat", "Zpět"},
        {"it",
         {},
         "Osserva bene e ripeti la sequenza di 5 ingredienti nello stesso ordine.",
         "Continua",
         "Indietro"},
        // "otto" takes "gli", not "i": the number never follows an article
        {"it",
         {1, 2, 3},
         "Osserva bene e ripeti la sequenza di 8 ingredienti nello stesso ordine.",
         "Continua",
         "Indietro"},
        {"it",
         {1, 2, 3, 4, 5},
         "Osserva bene e ripeti la sequenza di 10 ingredienti nello stesso ordine.",
         "Continua",
         "Indietro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Boot();
        // With every level done, the block after any number of potions from 0 to 4 is complete, so
        // one press of Start brings the announcement in each of those rows.
        SetLevels(1, 25);
        SetPotions(c.potions);
        Open(c.lang);
        if (c.potions.size() == 5) Tap("Screen/Start"); // potion 6 is prepared first
        Announce();
        EXPECT_EQ(Label("Popup/Text"), c.text);
        EXPECT_EQ(Label("Popup/Continue"), c.cont);
        EXPECT_EQ(Label("Popup/Back"), c.back);
    }
}

TEST_F(Workshop, TheSeedRepeatsTheSequenceAndEveryButtonIsDrawn) {
    // Eight attempts at potion 1 give 40 values. The announcement is closed with its own Back each
    // time, since Start is hidden while the popup shows, and the next press draws afresh.
    auto draws = [&](uint64_t seed) {
        Boot(seed);
        SetLevels(1, 5);
        Open();
        std::vector<int> all;
        for (int attempt = 0; attempt < 8; ++attempt) {
            Tap("Screen/Start");
            all.insert(all.end(), Screen().memory.begin(), Screen().memory.end());
            Tap("Popup/Back");
        }
        return all;
    };
    // Booting again with seed 7 must give the same 40 values, and seed 8 others. The last check
    // needs every button to turn up among the 40 values of seed 7, so a change in how or when
    // random numbers are drawn can call for another seed here.
    std::vector<int> first = draws(7), again = draws(7), other = draws(8);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(std::set<int>(first.begin(), first.end()), (std::set<int>{0, 1, 2, 3, 4}));
}

// Closing the announcement is not giving up: the drawn sequence stays in `memory` and the
// ingredients stay in their sockets. Start comes back too, so the player can try again.
TEST_F(Workshop, PopupBackKeepsTheAttemptAndClosesThePopup) {
    SetLevels(1, 5);
    Open();
    Announce({1, 2, 3, 4, 0});
    Tap("Popup/Back");
    EXPECT_FALSE(Shown("Popup"));
    EXPECT_TRUE(Shown("Screen/Back"));
    EXPECT_TRUE(Shown("Screen/Start"));
    EXPECT_EQ(Screen().memory, (std::vector<int32_t>{1, 2, 3, 4, 0}));
    EXPECT_EQ(Slots()[4], "Item05");
}

// ---- lights ------------------------------------------------------------------------------------

TEST_F(Workshop, LightsComeTwoSecondsApartGlowGrowAndChime) {
    SetLevels(1, 5);
    Open();
    // The repeated 3 is there to prove that a button goes dark and lights up afresh for the second
    // place, rather than staying lit through both.
    Announce({3, 3, 0, 4, 1});
    // Taken before Continue, while no light can have changed the size.
    float rest = Width(3);
    Tap("Popup/Continue");
    EXPECT_FALSE(Shown("Popup"));
    EXPECT_TRUE(Shown("Screen/Start"));
    // Lights start at 2.5 s and then every two seconds, at 4.5, 6.5, 8.5 and 10.5 s. The readings
    // fall a quarter of a second after a start, when the glow is full, or in the dark stretch
    // between two lights.
    game->Seconds(2.4);
    for (int k = 0; k < 5; ++k)
        EXPECT_FLOAT_EQ(Highlight(k), 0.0f) << "nothing is lit before 2.5 s: " << k;
    game->Seconds(0.35); // 2.75 s: the first light has faded in
    EXPECT_FLOAT_EQ(Highlight(3), 1.0f);
    EXPECT_GT(Width(3), rest * 1.1f) << "a lit button is drawn larger";
    EXPECT_EQ(Effects().count("SoundCoin"), 1u) << "a light chimes";
    EXPECT_FLOAT_EQ(Highlight(0), 0.0f);
    game->Seconds(1.05); // 3.8 s: faded out again
    EXPECT_FLOAT_EQ(Highlight(3), 0.0f);
    EXPECT_FLOAT_EQ(Width(3), rest);
    game->Seconds(0.95); // 4.75 s: the repeated value lights the same button again
    EXPECT_FLOAT_EQ(Highlight(3), 1.0f);
    game->Seconds(2.0); // 6.75 s
    EXPECT_FLOAT_EQ(Highlight(0), 1.0f);
    EXPECT_FALSE(Screen().listen);
    game->Seconds(3.6); // 10.4 s
    EXPECT_FALSE(Screen().listen) << "taps are taken from 10.5 s";
    game->Seconds(0.15);
    EXPECT_TRUE(Screen().listen);
    game->Seconds(0.15);
    EXPECT_FLOAT_EQ(Highlight(1), 1.0f) << "the last light starts with the answering";
}

TEST_F(Workshop, TapsDuringTheFirstPlaybackAreIgnoredSilently) {
    SetLevels(1, 5);
    Open();
    // Button 2 is the right answer at every place, so if a tap were accepted early, position would
    // move to 1. That it stays 0 shows the tap was refused and not merely judged wrong.
    Announce({2, 2, 2, 2, 2});
    Tap("Popup/Continue");
    game->Seconds(1.0);
    Tap(IngredientPath(2));
    EXPECT_TRUE(Effects().empty());
    // About 6 s in, lights have played and their own sound may still be heard, so here the click
    // alone is counted, whereas the first tap, before any light, must leave complete silence.
    game->Seconds(5.0);
    Tap(IngredientPath(2));
    EXPECT_EQ(Effects().count("SoundClick"), 0u);
    EXPECT_EQ(Screen().position, 0);
}

// The start control stays usable while the lights play: a new attempt replaces the sequence and
// the running playback goes on over the new values from where it was.
TEST_F(Workshop, ANewAttemptDuringPlaybackIsPlayedOnFromTheSamePlace) {
    SetLevels(1, 5);
    Open();
    // All zeros first and all fours next, so whichever button glows tells which sequence the
    // running playback is reading.
    Announce({0, 0, 0, 0, 0});
    Tap("Popup/Continue");
    game->Seconds(2.75); // the first light (button 0) is on
    EXPECT_FLOAT_EQ(Highlight(0), 1.0f);
    Announce({4, 4, 4, 4, 4});
    EXPECT_EQ(Screen().position, 0);
    Tap("Popup/Continue"); // a second playback starts too; the first one lights button 4 at 4.5 s
    // The second playback cannot light anything until 2.5 s after its own Continue, so the glow on
    // button 4 at this moment must come from the first one, which carried on at its second place
    // and read the new value there.
    game->Seconds(2.0);    // 4.75 s
    EXPECT_FLOAT_EQ(Highlight(4), 1.0f);
    EXPECT_FLOAT_EQ(Highlight(0), 0.0f);
}

// ---- answering ---------------------------------------------------------------------------------

TEST_F(Workshop, TapsAreComparedPlaceByPlace) {
    // The 3 stands at places 0, 1 and 4, so a comparison by value alone, not by place, would be
    // caught.
    const std::vector<int> sequence = {3, 3, 0, 4, 3};
    struct Case {
        const char* what;
        std::vector<int> taps;
        bool fails;
        int position;
    };
    // position counts the right taps and stays where a wrong one fell: {3, 3, 0, 4, 1} fails at
    // the fifth tap and leaves it at 4. After a full answer it is 5, past the last place, and
    // listening stays on; a failure turns listening off.
    const Case cases[] = {
        {"all right, with repeated values", {3, 3, 0, 4, 3}, false, 5},
        {"a wrong first tap", {1}, true, 0},
        {"a wrong last tap", {3, 3, 0, 4, 1}, true, 4},
        {"right so far", {3, 3}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        SetLevels(1, 5);
        Open();
        Announce(sequence);
        PlayBack();
        TapIngredients(c.taps);
        // At least one, because clicks from quick taps overlap and some may have ended by now.
        EXPECT_GE(Effects().count("SoundClick"), 1u) << "taps click";
        EXPECT_EQ(Screen().position, c.position);
        EXPECT_EQ(Screen().listen, !c.fails);
        EXPECT_EQ(Shown("Popup"), c.fails);
        EXPECT_EQ(Unlocks(),
                  c.fails ? std::vector<std::string>{"ACH_COMBINATION_FAIL"} : std::vector<std::string>{});
        if (c.fails) {
            EXPECT_EQ(Label("Popup/Text"), "Wrong ingredient! The potion fizzled out. Try again.");
            EXPECT_FALSE(Shown("Popup/Continue"));
            EXPECT_EQ(Label("Popup/Back"), "Back");
            EXPECT_FLOAT_EQ(game->Find("Popup/Back")->GetComponent<mb::UIRect>()->anchoredPosition.x, 0.0f)
                << "alone, the back control is centred";
            // Lets the clicks of the answer die away, so that a count of 0 below speaks for the
            // refused tap alone.
            game->Seconds(0.5);
            // Sends the value that would be right at this place, straight to the handler. If the
            // screen were still listening, position would move on, so an unchanged position proves
            // the refusal.
            Screen().ButtonClick(sequence[c.position]); // the popup covers the buttons
            EXPECT_EQ(Screen().position, c.position) << "taps are refused after a failure";
            EXPECT_EQ(Effects().count("SoundClick"), 0u);
            Tap("Popup/Back");
            EXPECT_EQ(Slots()[4], "Item05") << "the ingredients stay after a failure";
            // No sequence is given, so the length checked next is that of the newly drawn one: a
            // failure costs neither the stage nor its ingredients.
            Announce();
            EXPECT_EQ(Screen().memory.size(), 5u) << "a new attempt of the same length";
            EXPECT_GT(game->Find("Popup/Back")->GetComponent<mb::UIRect>()->anchoredPosition.x, 100.0f)
                << "beside continue again";
        }
    }
}

TEST_F(Workshop, AfterASuccessTapsOnlyClickAndANewAttemptIsAnsweredBeforeItsPlayback) {
    SetLevels(1, 5);
    Open();
    Announce({1, 1, 1, 1, 1});
    PlayBack();
    TapIngredients({1, 1, 1, 1, 1});
    // The earlier clicks have ended by then, so the single click counted below belongs to the
    // extra tap.
    game->Seconds(0.5);
    Tap(IngredientPath(1));
    EXPECT_EQ(Screen().position, 5) << "a finished sequence only clicks";
    EXPECT_EQ(Effects().count("SoundClick"), 1u);
    game->Seconds(3);
    // The stage is brewed: set up another attempt on a picture in the fifth slot.
    EXPECT_TRUE(Screen().listen) << "listening stays on after a success";
    // Brewing emptied the sockets and levels 6 to 10 are not done. Start goes by the fifth
    // socket's picture, so putting Item10 there is enough to open the next attempt, and with one
    // potion brewed it has six places, as many as the sequence given.
    ImageAt(IngredientPath(4) + "/Picture").sprite = "Item10";
    Announce({0, 4, 0, 4, 0, 4});
    Tap("Popup/Continue");
    // Tapped before the first light. Unlike in the first playback these count, because listening
    // was never turned off after the success, and 0 and 4 match the first two places.
    TapIngredients({0, 4});
    EXPECT_EQ(Screen().position, 2) << "taps are compared with the new sequence at once";
}

// ---- what the screen says while it plays ------------------------------------------------------

// From the lights to the brewed potion the player always sees whose turn it is and how far the
// answer has come, and hears each right tap climb a scale.
TEST_F(Workshop, TheStatusLineTellsWhoseTurnAndEachRightTapAnswers) {
    SetLevels(1, 5);
    Open();
    EXPECT_EQ(Status(), "") << "a complete stage needs no word before Brew";
    // Kept as the measure for both later readings: clearly dimmer while the lights play, and
    // exactly this again at the player's turn.
    float idleAlpha = StartAlpha();
    Announce({3, 1, 4, 0, 2});
    EXPECT_EQ(Status(), "") << "the announcement speaks for itself";
    Tap("Popup/Continue");
    game->Seconds(1.0);
    EXPECT_EQ(Status(), "Watch the lights...");
    EXPECT_EQ(Beads(), "ooooo") << "one bead per place";
    EXPECT_NEAR(BeadsMiddle(), 0.0f, 0.5f) << "five beads sit in the middle of the row";
    EXPECT_LT(StartAlpha(), idleAlpha * 0.8f) << "the start control looks disabled while the lights play";
    // Just short of 10.5 s, the moment the turn passes to the player. The next 0.1 s crosses it,
    // so text, sound and Start's look are checked on both sides of the same step.
    game->Seconds(9.45); // 10.45 s: the last light is about to start
    EXPECT_EQ(Status(), "Watch the lights...");
    EXPECT_EQ(Effects().count("SoundTurn"), 0u);
    game->Seconds(0.1);
    ASSERT_TRUE(Screen().listen);
    EXPECT_EQ(Status(), "Your turn! Tap them in the same order.");
    EXPECT_EQ(Effects().count("SoundTurn"), 1u) << "the turn is rung";
    EXPECT_FLOAT_EQ(StartAlpha(), idleAlpha) << "the start control looks as it did";
    // Taps count already, but the last light would still be glowing; waiting for it to go out
    // makes the glows read below those of the taps.
    game->Seconds(2.0); // the last light is out

    // The first four places; the fifth is tapped apart because it ends the sequence and sets off
    // the brew.
    const std::vector<int> taps = {3, 1, 4, 0};
    for (size_t i = 0; i < taps.size(); ++i) {
        SCOPED_TRACE(i);
        Tap(IngredientPath(taps[i]));
        game->Frames(3);
        EXPECT_GT(Highlight(taps[i]), 0.5f) << "a right tap flashes its socket";
        EXPECT_EQ(Effects().count("SoundChime" + std::to_string(i + 1)), 1u) << "and rings its place's note";
        // After the second tap i is 1, which gives "**ooo": i + 1 filled beads and the rest of the
        // five empty.
        EXPECT_EQ(Beads(), std::string(i + 1, '*') + std::string(4 - i, 'o'));
        game->Seconds(0.6);
        EXPECT_FLOAT_EQ(Highlight(taps[i]), 0.0f) << "the flash is short";
    }
    Tap(IngredientPath(2));
    // Past both steps of the brew: the potion comes after 2 s and the white goes half a second
    // later.
    game->Seconds(2.6);
    EXPECT_EQ(Slots()[5], "SpecialItem1");
    EXPECT_EQ(Status(), "Brewed! Tap the potion to put it on the shelf.");
    EXPECT_EQ(Beads(), "") << "the beads go with the sequence";
    Tap("Screen/Result");
    EXPECT_EQ(Status(), "Still to find for this potion: the ingredients of levels 6, 7, 8, 9, 10")
        << "after the potion, the next block's ingredients";
}

// A wrong tap ends the beads' count with the popup; a new attempt during the lights gets beads of
// its own length and is still announced by the start control.
TEST_F(Workshop, AWrongTapOrANewAttemptStartsTheCountAfresh) {
    SetLevels(1, 5);
    Open();
    // All zeros, so tapping button 1 is wrong at any place; here it falls on the third, with two
    // beads filled.
    Announce({0, 0, 0, 0, 0});
    PlayBack();
    TapIngredients({0, 0});
    EXPECT_EQ(Beads(), "**ooo");
    Tap(IngredientPath(1));
    EXPECT_TRUE(Shown("Popup"));
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Beads(), "");

    Boot();
    // One potion brewed and block 2 complete, so this attempt has six places and the beads must
    // follow with six, not the five of the first half.
    SetLevels(1, 10);
    SetPotions({1});
    Open();
    Announce();
    Tap("Popup/Continue");
    game->Seconds(3.0);
    Tap("Screen/Start"); // still works while it looks disabled
    ASSERT_TRUE(Shown("Popup"));
    EXPECT_EQ(Screen().memory.size(), 6u);
    Tap("Popup/Continue");
    // Read with no time passed since Continue, so the new row stands at once, empty and of the new
    // length. An even number centres on the gap between the two middle beads, hence the second
    // check by mean position.
    EXPECT_EQ(Beads(), "oooooo");
    EXPECT_NEAR(BeadsMiddle(), 0.0f, 0.5f);
}

// The workshop opened before the block is done (a locked potion slot, the menu's Potions control)
// names the levels whose ingredients are still to find, in the player's language.
TEST_F(Workshop, OpenedEarlyItNamesTheLevelsStillToFind) {
    struct Case {
        const char* what;
        std::vector<int> levels;
        std::vector<int> potions;
        const char* lang;
        std::string says;
    };
    // The line speaks of the current block alone: with levels 1 and 3 done it names 2, 4 and 5,
    // and with potions 1 and 2 brewed it looks at levels 11 to 15. One missing level takes the
    // singular wording. It is empty when Brew is ready to press and after the sixth potion.
    const Case cases[] = {
        {"a new game",
         {},
         {},
         "en",
         "Still to find for this potion: the ingredients of levels 1, 2, 3, 4, 5"},
        {"one missing", {1, 2, 3, 4}, {}, "en", "Still to find for this potion: the ingredient of level 5"},
        {"gaps", {1, 3}, {}, "en", "Still to find for this potion: the ingredients of levels 2, 4, 5"},
        {"third block",
         {11, 12, 13},
         {1, 2},
         "en",
         "Still to find for this potion: the ingredients of levels 14, 15"},
        {"in Czech",
         {21, 22, 23, 24},
         {1, 2, 3, 4},
         "cz",
         "Pro tento lektvar ještě chybí přísada z úrovně 25"},
        {"in Italian",
         {6},
         {1},
         "it",
         "Per questa pozione mancano ancora gli ingredienti dei livelli 7, 8, 9, 10"},
        {"a complete block", {1, 2, 3, 4, 5}, {}, "en", ""},
        {"five potions",
         {},
         {1, 2, 3, 4, 5},
         "en",
         "All five potions are brewed: tap a bottle to put them in the sockets."},
        {"the end", {}, {1, 2, 3, 4, 5, 6}, "en", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        // Set one by one, since the list may have gaps that a range would fill.
        for (int level : c.levels)
            SetLevels(level, level);
        SetPotions(c.potions);
        Open(c.lang);
        EXPECT_EQ(Status(), c.says);
        EXPECT_EQ(Beads(), "");
    }
    // Once the five potions are in the sockets, Brew is the next thing to press.
    Boot();
    SetPotions({1, 2, 3, 4, 5});
    Open();
    Tap(BottlePath(1));
    EXPECT_EQ(Status(), "");
}

// ---- brewing -----------------------------------------------------------------------------------

TEST_F(Workshop, ThePotionAppearsTwoSecondsAfterTheLastTapUnderTheWhite) {
    SetLevels(1, 5);
    Open();
    Announce({0, 1, 2, 3, 4});
    PlayBack();
    // The last light starts as PlayBack ends and takes about 1.3 s to fade out again.
    game->Seconds(1.5); // the last light is over
    TapIngredients({0, 1, 2, 3, 4});
    game->Seconds(0.5);
    EXPECT_NEAR(Alpha("Canvas/White"), 0.5f, 0.05f) << "the white fades in over one second";
    game->Seconds(0.55);
    EXPECT_FLOAT_EQ(Alpha("Canvas/White"), 1.0f);
    // The change happens between 1.95 and 2.05 s after the last tap, while the white is fully
    // opaque, so the player never sees the sockets swap for the potion. The flag is set in the
    // same step as the pictures.
    game->Seconds(0.9); // 1.95 s
    EXPECT_EQ(Slots()[5], kT);
    EXPECT_FALSE(Save::current->item1);
    game->Seconds(0.1); // 2.05 s
    EXPECT_EQ(Slots(), (std::vector<std::string>{kT, kT, kT, kT, kT, "SpecialItem1"}));
    EXPECT_TRUE(Save::current->item1);
    EXPECT_FALSE(FileRecord()) << "brewing writes no file";
    EXPECT_EQ(Label("Screen/Start"), "Next level");
    EXPECT_EQ(Effects().count("SoundAttack"), 1u);
    EXPECT_FLOAT_EQ(Alpha("Canvas/White"), 1.0f);
    game->Seconds(0.4); // 2.45 s
    EXPECT_FLOAT_EQ(Alpha("Canvas/White"), 1.0f);
    game->Seconds(0.1);
    EXPECT_FLOAT_EQ(Alpha("Canvas/White"), 0.0f) << "the white goes half a second after the potion";
}

TEST_F(Workshop, WhatABrewMakesByTheFifthSlotsPicture) {
    struct Case {
        const char* fifth;
        std::vector<int> potionsBefore;
        const char* result;
        int potion; // flag set, 0 none
        std::vector<std::string> unlocks;
        const char* label;
    };
    // The fifth socket's picture alone picks the result: no level is set here, and Item05 still
    // makes potion 1. Item03 belongs to no recipe, so the sockets are emptied but nothing is made
    // and no flag is set. Potions 1 and 2 unlock no achievement, while 3 to 6 each unlock their
    // own.
    const Case cases[] = {
        {"Item05", {}, "SpecialItem1", 1, {}, "Next level"},
        {"Item10", {1}, "SpecialItem2", 2, {}, "Next level"},
        {"Item15", {1, 2}, "SpecialItem3", 3, {"ACH_POTION_SPECIAL_3"}, "Next level"},
        {"Item20", {1, 2, 3}, "SpecialItem4", 4, {"ACH_POTION_SPECIAL_4"}, "Next level"},
        {"Item25", {1, 2, 3, 4}, "SpecialItem5", 5, {"ACH_POTION_SPECIAL_5"}, "Next level"},
        {"SpecialItem5", {1, 2, 3, 4, 5}, "SpecialItem6", 6, {"ACH_POTION_SPECIAL_6"}, "Finish"},
        {"Item03", {}, "Transparent", 0, {}, "Next level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifth);
        Boot();
        SetPotions(c.potionsBefore);
        Open();
        ImageAt(IngredientPath(4) + "/Picture").sprite = c.fifth;
        // One place is enough to reach the brew and keeps the playback to about 2.5 s, whatever
        // length the stage would have drawn.
        Announce({2});
        PlayBack();
        Tap(IngredientPath(2));
        game->Seconds(2.6);
        EXPECT_EQ(Slots(), (std::vector<std::string>{kT, kT, kT, kT, kT, c.result}));
        // Goes through all six flags, so a brew that set a neighbour's flag or cleared an earlier
        // one would show as well.
        for (int n = 1; n <= 6; ++n) {
            bool before =
                std::find(c.potionsBefore.begin(), c.potionsBefore.end(), n) != c.potionsBefore.end();
            EXPECT_EQ(Save::current->*kPotionFlags[n - 1], before || n == c.potion) << n;
        }
        EXPECT_EQ(Unlocks(), c.unlocks);
        EXPECT_EQ(Label("Screen/Start"), c.label);
    }
}

TEST_F(Workshop, WithAllSixBrewedTheAnnouncementSaysNoughtAndTapsOnlyClick) {
    SetPotions({1, 2, 3, 4, 5, 6});
    Open();
    // With empty sockets Start would run the ending here. A filled fifth socket makes it announce
    // an attempt instead, which is the way to a sequence of no places.
    ImageAt(IngredientPath(4) + "/Picture").sprite = "Item05";
    Announce();
    EXPECT_EQ(Label("Popup/Text"), "Watch closely and repeat the 0 ingredients in the same order.");
    Tap("Popup/Continue");
    // With no lights to play, just the half second of lead remains before taps are taken: not yet
    // at 0.45 s, but at 0.55 s.
    game->Seconds(0.45);
    EXPECT_FALSE(Screen().listen);
    game->Seconds(0.1);
    EXPECT_TRUE(Screen().listen);
    Tap(IngredientPath(0));
    EXPECT_EQ(Effects().count("SoundClick"), 1u);
    EXPECT_EQ(Screen().position, 0);
    EXPECT_FALSE(Shown("Popup"));
}

// ---- taking the potion -------------------------------------------------------------------------

class WorkshopReports : public Workshop {
protected:
    // Frames until the server saw `count` requests, for a few seconds of real time at most.
    void AwaitRequests(size_t count) {
        // Requests arrive in real time, which frames alone do not let pass, hence the short sleep
        // between them. Running out of time is no failure in itself; the callers check what has
        // arrived.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server.Targets().size() < count && std::chrono::steady_clock::now() < until) {
            game->Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The kind of a report is the value of the last parameter in its query, so these are listed in
    // the order the server received them.
    std::vector<std::string> ReportTypes() {
        std::vector<std::string> out;
        for (const auto& t : server.Targets())
            out.push_back(testing_support::Query(t).back().second);
        return out;
    }
    // Declared before the two settings below because members are made in this order and the base
    // address comes from the server. All three exist before SetUp starts the first run, so that
    // run already finds the settings.
    testing_support::LoopbackServer server;
    flow_test::ScopedEnv base{"MOSSBREW_STATS_BASE_URL", server.Base().c_str()};
    flow_test::ScopedEnv token{"MOSSBREW_STATS_TOKEN", "Tok3n"};
};

TEST_F(WorkshopReports, TakingPotionNShowsItsBottleReportsAndSaves) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        // One server serves the whole test while Boot renews the game, so requests add up over the
        // rounds and each round counts from here.
        size_t before = server.Targets().size();
        Boot();
        std::vector<int> earlier;
        for (int i = 1; i < n; ++i)
            earlier.push_back(i);
        SetPotions(earlier);
        Open();
        // As brewing leaves it: the flag set, the potion in the result slot.
        Save::current->*kPotionFlags[n - 1] = true;
        // Set by hand after opening, so the screen started without potion n on its shelf and the
        // bottle checked below can come only from taking it.
        ImageAt("Screen/Result").sprite = "SpecialItem" + std::to_string(n);
        Tap("Screen/Result");
        EXPECT_TRUE(Shown(BottlePath(n)));
        EXPECT_EQ(Slots()[5], kT);
        EXPECT_EQ(Effects().count("SoundPickUp"), 1u);
        auto file = FileRecord();
        ASSERT_TRUE(file);
        EXPECT_TRUE((*file).*kPotionFlags[n - 1]);
        // The report leaves separately from the tap, so it is waited for; the exact count that
        // follows also catches a second one that has arrived by then.
        AwaitRequests(before + 1);
        auto types = ReportTypes();
        ASSERT_EQ(types.size(), before + 1);
        EXPECT_EQ(types.back(), "Potion_" + std::to_string(n));
        EXPECT_EQ(Scene(), "MenuPotion");
    }
}

TEST_F(WorkshopReports, TakingPotionSixEndsTheGame) {
    // The sixth differs from the others: it is saved and reported like them, but in place of a
    // bottle on the shelf the ending follows.
    SetPotions({1, 2, 3, 4, 5});
    Open();
    Save::current->item6 = true;
    ImageAt("Screen/Result").sprite = "SpecialItem6";
    Tap("Screen/Result");
    auto file = FileRecord();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->item6);
    EXPECT_EQ(Effects().count("SoundPickUp"), 1u);
    AwaitRequests(1);
    EXPECT_EQ(ReportTypes(), std::vector<std::string>{"Potion_6"});
    game->Frames(2);
    EXPECT_EQ(Scene(), "EndVideo");
}

// Another control starts a load and the potion is tapped in the same frame: the next screen need
// not save, so the workshop takes, reports and saves it there and then.
TEST_F(WorkshopReports, APotionTappedInTheFrameALoadStartsIsStillTaken) {
    struct Case {
        const char* what;
        const char* leave;
        int potion;
        const char* opens;
    };
    // The last row matters most: taking potion 6 would normally open the ending, but Back was
    // first, so the menu opens and the potion is saved and reported all the same.
    const Case cases[] = {
        {"next level, potion 1", "Screen/Start", 1, "MenuPlay"},
        {"back, potion 3", "Screen/Back", 3, "Menu"},
        {"back, the last potion", "Screen/Back", 6, "Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = server.Targets().size();
        Boot();
        std::vector<int> earlier;
        for (int i = 1; i < c.potion; ++i)
            earlier.push_back(i);
        SetPotions(earlier);
        Open();
        // As brewing leaves it: the flag set in the live record, the potion in the result slot.
        Save::current->*kPotionFlags[c.potion - 1] = true;
        ImageAt("Screen/Result").sprite = "SpecialItem" + std::to_string(c.potion);
        // No frames are run between these two taps, so the load is asked for but not yet carried
        // out when the potion is tapped.
        Tap(c.leave);
        Tap("Screen/Result");
        auto file = FileRecord();
        ASSERT_TRUE(file) << "the potion is saved";
        EXPECT_TRUE((*file).*kPotionFlags[c.potion - 1]);
        AwaitRequests(before + 1);
        auto types = ReportTypes();
        ASSERT_EQ(types.size(), before + 1);
        EXPECT_EQ(types.back(), "Potion_" + std::to_string(c.potion));
        game->Frames(3);
        EXPECT_EQ(Scene(), c.opens) << "the load that started first goes on";
    }
}

TEST_F(WorkshopReports, AnEmptyResultSlotOnlySoundsAndSaves) {
    SetLevels(1, 5);
    Open();
    // Nothing has been brewed, yet the tap still plays the pick-up clip and writes the file. What
    // must not happen is a bottle, a flag or a report.
    Tap("Screen/Result");
    EXPECT_EQ(Effects().count("SoundPickUp"), 1u);
    EXPECT_TRUE(FileRecord());
    EXPECT_EQ(ShownBottles(), std::vector<int>{});
    EXPECT_FALSE(Save::current->item1);
    // Gives a report the chance to go out before its absence is checked.
    game->Seconds(0.5);
    EXPECT_TRUE(server.Targets().empty());
}

TEST_F(WorkshopReports, StartWithAllSixBrewedRunsTheEndingWithoutSaving) {
    SetPotions({1, 2, 3, 4, 5, 6});
    Open();
    Tap("Screen/Start");
    AwaitRequests(1);
    // The same report as taking the potion from the result slot, though here the press of Start
    // sends it. The difference is the file: taking the potion saves, this way does not.
    EXPECT_EQ(ReportTypes(), std::vector<std::string>{"Potion_6"});
    EXPECT_FALSE(FileRecord()) << "the ending itself writes nothing";
    game->Frames(2);
    EXPECT_EQ(Scene(), "EndVideo");
}

// ---- leaving -----------------------------------------------------------------------------------

TEST_F(Workshop, BackControlAndBackKeyLeaveForTheMenuAtOnce) {
    struct Case {
        const char* what;
        bool key;
        bool popup;
    };
    // The popup hides the screen's own Back, so over it the key is the way tested; it must leave
    // for the menu rather than just close the popup.
    const Case cases[] = {
        {"back control", false, false}, {"back key", true, false}, {"back key over the popup", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        SetLevels(1, 5);
        Open();
        // Longer than the opening fade of half a second, so the screen is fully in view when the
        // player leaves.
        game->Seconds(0.6);
        if (c.popup) Announce();
        if (c.key)
            game->Back();
        else
            Tap("Screen/Back");
        game->Frames(2);
        EXPECT_EQ(Scene(), "Menu");
    }
}

TEST_F(Workshop, BackFadesOutUnlessTheBuildLacksTheMenu) {
    Open();
    game->Seconds(0.6);
    ASSERT_FLOAT_EQ(Alpha("Canvas/Fade"), 0.0f);
    Tap("Screen/Back");
    // Read straight after the tap, before any frame could bring in the menu and take this image
    // away.
    EXPECT_TRUE(ImageAt("Canvas/Fade").Fading()) << "the screen fades while the menu loads";

    // Without a menu to go to, fading out would leave the player on black with nothing to do.
    Boot();
    // Done after Boot, whose new engine would bring the full list back, and before Open, so the
    // workshop runs without a menu from its start.
    std::vector<std::string> build = game->engine.BuildList();
    std::erase(build, "Menu");
    game->engine.SetBuildList(build);
    Open();
    game->Seconds(0.6);
    Tap("Screen/Back");
    // Time enough for a fade to black to finish, so an alpha of 0 afterwards shows that none
    // stayed on the screen.
    game->Seconds(0.6);
    EXPECT_EQ(Scene(), "MenuPotion");
    EXPECT_FLOAT_EQ(Alpha("Canvas/Fade"), 0.0f);
    // The refused Back must not count as a load under way, or the guard against second loads would
    // keep Start from working.
    Tap("Screen/Start");
    game->Frames(2);
    EXPECT_EQ(Scene(), "MenuPlay") << "the other controls still work";
}

// A double tap, or two controls tapped in one frame, opens one scene: the first one asked for.
TEST_F(Workshop, WhileItsLoadIsPendingTheScreenStartsNoSecondLoad) {
    struct Case {
        const char* what;
        std::vector<std::string> taps;
        const char* opens;
        int fromRoom;
    };
    // fromRoom tells the presses apart where the scene alone cannot: with potion 1 brewed, Start
    // writes 2, and the second press must leave both that and the scene as they are.
    const Case cases[] = {
        {"start then back", {"Screen/Start", "Screen/Back"}, "MenuPlay", 1},
        {"back then start", {"Screen/Back", "Screen/Start"}, "Menu", 1},
        {"start twice with potion 1", {"Screen/Start", "Screen/Start"}, "MenuPlay", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        if (c.fromRoom == 2) SetPotions({1});
        Open();
        for (const auto& path : c.taps)
            Tap(path);
        game->Frames(2);
        EXPECT_EQ(Scene(), c.opens);
        // A second load that had merely been put off would come through in these frames.
        game->Frames(3);
        EXPECT_EQ(Scene(), c.opens) << "no second scene follows";
        EXPECT_EQ(FromRoom::fromRoom, c.fromRoom);
    }
}

} // namespace
