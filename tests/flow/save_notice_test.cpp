// A save that fails is said on screen, in the player's language, over whichever screen asked for
// it, once for each failure; the game goes on under the notice.
#include "FlowFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/SaveNotice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

std::string NoticeText(testing_support::Harness& game, const char* line) {
    mb::Object* notice = game.engine.FindByName("SaveNotice");
    mb::Object* o = notice ? notice->FindChild(std::string("Panel/") + line) : nullptr;
    return o ? o->GetComponent<mb::Text>()->text : std::string("<none>");
}

TEST(SaveNotice, AFailedSaveIsToldOnScreenInThePlayersLanguageOnce) {
    const struct {
        const char* lang;
        const char* title;
        const char* reason;
    } cases[] = {
        {"en", "Your progress could not be saved", "The game's data folder is gone."},
        {"cz", "Postup se nepodařilo uložit", "Složka s daty hry zmizela."},
        {"it", "Non è stato possibile salvare i progressi", "La cartella dei dati del gioco non c'è più."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // Each language is a run of its own, so a notice or failure from the round before cannot
        // count as already told.
        flow_test::ResetGameState();
        testing_support::Harness game;
        // The saves below fail on purpose, so log output is dropped until the old sink goes back
        // at the end of the round.
        auto previous = mb::SetLogSink([](bool, std::string_view) {});
        // An empty scene is enough: the notice must not depend on anything the current screen
        // contains.
        ASSERT_TRUE(game.engine.ActivateSceneFromJson("Shop", {{"objects", nlohmann::json::array()}}));
        auto record = std::make_unique<Save>();
        record->lang = c.lang;
        SaveLoad::AddToList(std::move(record));
        // The list has taken over the record, so the current pointer is taken from there.
        Save::current = &SaveLoad::GetSave();
        ASSERT_TRUE(TextManager::LoadLanguage(std::string("menuShop_") + c.lang));
        // Remembered to show that the notice, whose lines stand in the Menu language files, does
        // not replace the table the shop is using.
        const std::string shopText = TextManager::GetText("BuyMana");

        // With the whole folder removed the save has nowhere to go, which gives the "folder is
        // gone" reason expected above.
        std::filesystem::remove_all(game.dataDir);
        SaveLoad::SaveGame();
        mb::Object* notice = game.engine.FindByName("SaveNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(NoticeText(game, "Title"), c.title);
        EXPECT_EQ(NoticeText(game, "Reason"), c.reason);
        EXPECT_EQ(TextManager::GetText("BuyMana"), shopText) << "the screen's own texts stay";
        // Start-up settles the language after its first save: the notice follows.
        Save::current->lang = std::string(c.lang) == "en" ? "it" : "en";
        // The language just set always differs from the case's own: "en" switches to "it", the
        // other two to "en". One frame is enough for the notice to follow.
        game.Frames(1);
        EXPECT_NE(NoticeText(game, "Title"), c.title);
        Save::current->lang = c.lang;
        game.Frames(1);
        EXPECT_EQ(NoticeText(game, "Title"), c.title);
        EXPECT_FALSE(notice->FindChild("Panel")->GetComponent<mb::Image>()->raycastTarget)
            << "the game goes on under the notice";

        SaveLoad::SaveGame();
        // Comparing pointers shows that the first notice is still there and was not replaced by a
        // new one.
        EXPECT_EQ(game.engine.FindByName("SaveNotice"), notice) << "the same failure is not told again";
        ASSERT_TRUE(game.engine.ActivateSceneFromJson("Menu", {{"objects", nlohmann::json::array()}}));
        game.Frames(1);
        EXPECT_EQ(game.engine.FindByName("SaveNotice"), notice) << "kept across the change of screen";
        // Half a second past the display time, so the check does not hang on the exact frame in
        // which the notice goes.
        game.Seconds(SaveNotice::kShownSeconds + 0.5);
        EXPECT_EQ(game.engine.FindByName("SaveNotice"), nullptr) << "it leaves by itself";

        // With the folder back, this save can succeed, which makes the failure after it a new one
        // rather than the same one repeated.
        std::filesystem::create_directories(game.dataDir);
        SaveLoad::SaveGame();
        std::filesystem::remove_all(game.dataDir);
        SaveLoad::SaveGame();
        EXPECT_NE(game.engine.FindByName("SaveNotice"), nullptr) << "a new failure after a good save is told";
        mb::SetLogSink(previous);
    }
}

// Every line the notice can show has its text in each of the three languages.
TEST(SaveNotice, EveryReasonIsWrittenInEveryLanguage) {
    // Eight faults, each with the unopened flag off and on, give 16 failures. A new SaveFault has
    // to be added to this list to be covered.
    std::vector<SaveFailure> failures;
    for (SaveFault fault :
         {SaveFault::DiskFull, SaveFault::ReadOnly, SaveFault::NoPermission, SaveFault::FolderGone,
          SaveFault::TooManyFiles, SaveFault::BrokenLink, SaveFault::TooLarge, SaveFault::Other})
        for (bool unopened : {false, true})
            failures.push_back({unopened, fault, ""});
    for (const char* lang : {"en", "cz", "it"}) {
        SCOPED_TRACE(lang);
        // Reads the shipped language file directly, without a running game. If it cannot be opened
        // the table stays empty and every key below fails.
        std::ifstream in(std::filesystem::path(MOSSBREW_ASSET_DIR) / "Languages" /
                         (std::string("Menu_") + lang + ".txt"));
        std::stringstream text;
        text << in.rdbuf();
        std::unordered_map<std::string, std::string> table;
        TextManager::Parse(text.str(), table);
        std::set<std::string> seen;
        for (const SaveFailure& f : failures)
            for (const std::string& key :
                 {SaveNotice::TitleKey(f), SaveNotice::ReasonKey(f), SaveNotice::HintKey(f)}) {
                // Indexing adds an empty entry for an unknown key, so a missing text and an empty
                // one fail alike.
                EXPECT_FALSE(table[key].empty()) << key;
                seen.insert(table[key]);
            }
        // The 16 failures ask for 48 texts, which share keys and come down to 12 different ones. A
        // line copied from another lowers the count, and a new reason with its own text raises it,
        // so the number must change with the texts.
        EXPECT_EQ(seen.size(), 12u) << "each reason and line says something of its own";
    }
}

} // namespace
