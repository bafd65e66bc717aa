/*
 * Pins down how TextManager turns language-file text into a lookup table and how that table
 * behaves across loads and scene changes. The first half is a parameterised test that feeds small
 * strings straight to the parser and compares whole tables, with no engine running. The second
 * half writes a tiny game of two scenes and two language files to a temporary directory, starts
 * it, and goes through loading and lookup. The table is static and so shared by all scenes, while
 * the object behind the instance belongs to the active scene; several tests turn on that
 * difference.
 */
#include "FlowFixture.h"
#include "game/flow/TextManager.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Table = std::map<std::string, std::string>;

// One parser input with the complete table it must give. The name ends up in the generated test's
// name, so it must be unique and hold only letters, digits and underscores.
struct ParseCase {
    const char* name;
    std::string text;
    Table expected;
};

// Copies the parser's unordered result into an ordered map, so that a failed comparison prints its
// entries in a stable order.
Table Parsed(const std::string& text) {
    std::unordered_map<std::string, std::string> table;
    TextManager::Parse(text, table);
    return Table(table.begin(), table.end());
}

class TextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TextParse, EntersWhatTheSeparatorsClose) {
    EXPECT_EQ(Parsed(GetParam().text), GetParam().expected);
}

// A pair is entered only when a line that is neither a key nor a value line follows it, so a file
// ending right after its last value loses that pair. A text is what follows the prefix minus the
// line's last character, whatever that is: with two trailing spaces, the rest of the key line is
// A, quote, space, space, and the key becomes A, quote, space. A line with a slightly wrong
// prefix, such as one with two blanks after msgid, counts as a separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextParse,
    ::testing::Values(
        ParseCase{"usual_form",
                  "msgid \"Play\"\nmsgstr \"Hrát\"\n\nmsgid \"Back\"\nmsgstr \"Zpět\"\n\n",
                  {{"Play", "Hrát"}, {"Back", "Zpět"}}},
        ParseCase{"last_pair_without_separator",
                  "msgid \"A\"\nmsgstr \"1\"\n\nmsgid \"B\"\nmsgstr \"2\"",
                  {{"A", "1"}}},
        ParseCase{"last_pair_with_final_line_feed_only", "msgid \"A\"\nmsgstr \"1\"\n", {}},
        ParseCase{"last_pair_with_blank_line", "msgid \"A\"\nmsgstr \"1\"\n\n", {{"A", "1"}}},
        ParseCase{
            "second_key_line_replaces_first", "msgid \"A\"\nmsgid \"B\"\nmsgstr \"v\"\n\n", {{"B", "v"}}},
        ParseCase{"value_before_key", "msgstr \"v\"\nmsgid \"A\"\n\n", {{"A", "v"}}},
        ParseCase{"trailing_spaces_keep_quote_and_all_but_last_space",
                  "msgid \"A\"  \nmsgstr \"v\"\n\n",
                  {{"A\" ", "v"}}},
        ParseCase{"carriage_return_ends",
                  "msgid \"A\"\rmsgstr \"1\"\r\rmsgid \"B\"\rmsgstr \"2\"\r\r",
                  {{"A", "1"}, {"B", "2"}}},
        ParseCase{"crlf_ends",
                  "msgid \"A\"\r\nmsgstr \"1\"\r\n\r\nmsgid \"B\"\r\nmsgstr \"2\"\r\n\r\n",
                  {{"A", "1"}, {"B", "2"}}},
        ParseCase{"crlf_is_one_line_end_not_a_blank_line", "msgid \"A\"\r\nmsgstr \"1\"\r\n", {}},
        ParseCase{"header_entry_enters_empty_key_at_continuation",
                  "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain\\n\"\n\nmsgid \"A\"\nmsgstr \"1\"\n\n",
                  {{"", ""}, {"A", "1"}}},
        ParseCase{"prefixes_are_exact",
                  "msgid  \"A\"\nMsgid \"B\"\nmsgid\"C\"\nmsgstr\"x\"\n msgstr \"y\"\nmsgid \"D\"\nmsgstr "
                  "\"d\"\n\n",
                  {{"D", "d"}}},
        ParseCase{"no_escape_processing",
                  "msgid \"Say \\\"hi\\\"\"\nmsgstr \"a\\nb \"q\"\"\n\n",
                  {{"Say \\\"hi\\\"", "a\\nb \"q\""}}},
        ParseCase{"comments_are_separators",
                  "msgid \"A\"\nmsgstr \"1\"\n# note\nmsgid \"B\"\nmsgstr \"2\"\n# end\n",
                  {{"A", "1"}, {"B", "2"}}},
        ParseCase{"lines_only_a_prefix_give_empty_texts", "msgid \"\nmsgstr \"\n\n", {{"", ""}}},
        ParseCase{
            "a_separator_with_only_a_key_pending_keeps_it", "msgid \"A\"\n\nmsgstr \"1\"\n\n", {{"A", "1"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

class TextManagerTest : public ::testing::Test {
protected:
    // The static state is reset first, since a table left by an earlier test would spoil the
    // lookups. The files must be on disk before the harness is built on their directory and opens
    // scene One.
    void SetUp() override {
        flow_test::ResetGameState();
        assets.Write("scenes/build.json", R"({"scenes": ["One", "Two"]})");
        assets.Write("scenes/One.json", R"({"objects": [{"name": "Screen"}]})");
        assets.Write("scenes/Two.json", R"({"objects": [{"name": "Screen"}]})");
        assets.Write("Languages/Menu_en.txt",
                     "msgid \"menuPlay\"\nmsgstr \"Play\"\n\nmsgid \"menuShop\"\nmsgstr \"\"\n\n");
        assets.Write("Languages/menuShop_en.txt", "msgid \"Back\"\nmsgstr \"Back to menu\"\n\n");
        game = std::make_unique<testing_support::Harness>(assets.root.string());
        ASSERT_TRUE(game->engine.LoadSceneNow("One"));
    }
    // Counts by exact name in the active scene only, leaving out objects already marked as
    // destroyed.
    int DefaultObjects() {
        int n = 0;
        game->engine.ActiveScene().ForEachObject([&](mb::Object& o) {
            if (o.Name() == "Default TextManager" && !o.IsDestroyed()) ++n;
        });
        return n;
    }

    // Declared before the game so that it is destroyed after it: the directory outlives the engine
    // reading from it.
    flow_test::TempAssets assets;
    std::unique_ptr<testing_support::Harness> game;
};

TEST_F(TextManagerTest, LookupsFallBackToTheKey) {
    EXPECT_EQ(TextManager::GetText("menuPlay"), "menuPlay") << "no table yet";
    ASSERT_TRUE(TextManager::LoadLanguage(std::string("Menu_en")));
    EXPECT_EQ(TextManager::GetText("menuPlay"), "Play");
    EXPECT_EQ(TextManager::GetText("menuShop"), "menuShop") << "empty text shows the key";
    EXPECT_EQ(TextManager::GetText("Unknown"), "Unknown");
    EXPECT_EQ(TextManager::GetText("menuplay"), "menuplay") << "keys are case-sensitive";
}

// Each failed load returns false and leaves Menu_en in place, which the last lookup proves.
TEST_F(TextManagerTest, MissingFileKeepsThePreviousTable) {
    ASSERT_TRUE(TextManager::LoadLanguage(std::string("Menu_en")));
    EXPECT_FALSE(TextManager::LoadLanguage(std::string("Menu_de")));
    EXPECT_FALSE(TextManager::LoadLanguage(std::string("menu_en"))) << "prefixes are case-sensitive";
    EXPECT_FALSE(TextManager::LoadLanguage(std::string("../scenes/One"))) << "stays inside Languages/";
    EXPECT_EQ(TextManager::GetText("menuPlay"), "Play");
}

TEST_F(TextManagerTest, ASuccessfulLoadReplacesTheWholeTable) {
    ASSERT_TRUE(TextManager::LoadLanguage(std::string("Menu_en")));
    ASSERT_TRUE(TextManager::LoadLanguage(std::string("menuShop_en")));
    EXPECT_EQ(TextManager::GetText("Back"), "Back to menu");
    EXPECT_EQ(TextManager::GetText("menuPlay"), "menuPlay");
}

// Passing no name also returns false, but unlike a missing file it drops the table altogether, so
// lookups give back the key.
TEST_F(TextManagerTest, NoFileNameEmptiesTheTable) {
    ASSERT_TRUE(TextManager::LoadLanguage(std::string("Menu_en")));
    EXPECT_FALSE(TextManager::LoadLanguage(std::nullopt));
    EXPECT_FALSE(TextManager::textTable.has_value());
    EXPECT_EQ(TextManager::GetText("menuPlay"), "menuPlay");
}

// The first pointer is compared only while scene One is active, because its object goes away with
// that scene.
TEST_F(TextManagerTest, DefaultObjectIsMadeOnDemandAndAgainAfterASceneChange) {
    EXPECT_EQ(DefaultObjects(), 0);
    TextManager* first = TextManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TextManager::GetInstance(), first);
    TextManager::LoadLanguage(std::string("Menu_en"));
    EXPECT_EQ(DefaultObjects(), 1) << "one instance per scene";

    ASSERT_TRUE(game->engine.LoadSceneNow("Two"));
    EXPECT_EQ(DefaultObjects(), 0) << "the instance's object ended with its scene";
    EXPECT_EQ(TextManager::GetText("menuPlay"), "Play") << "the table outlives the scene";
    TextManager::LoadLanguage(std::string("menuShop_en"));
    EXPECT_EQ(DefaultObjects(), 1);
    EXPECT_NE(game->engine.Find("Default TextManager"), nullptr);
}

// Starts a second game without the fixture's temporary directory and tries six prefixes in three
// languages, 18 files in all.
TEST_F(TextManagerTest, EveryShippedLanguageFileLoads) {
    // The game's own files, with the keys the screens look up: a broken file would show keys.
    testing_support::Harness real;
    for (const char* prefix : {"Menu_", "menuPlay_", "menuPotion_", "menuSettings_", "menuShop_", "levels_"})
        for (const char* lang : {"en", "cz", "it"}) {
            std::string name = std::string(prefix) + lang;
            EXPECT_TRUE(TextManager::LoadLanguage(name)) << name;
            EXPECT_FALSE(TextManager::textTable->empty()) << name;
        }
    // The loop ends on levels_it, so the English file is loaded again before the lookup. A result
    // that differs from the key shows that the entry exists and has a text.
    TextManager::LoadLanguage(std::string("levels_en"));
    EXPECT_NE(TextManager::GetText("PauseText"), "PauseText");
}

} // namespace
