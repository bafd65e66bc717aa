// The design report reads levels as the game plays them: a gap under a ledge is not a second
// danger, a gap crossed on mana is a flight, the economy buys only what a level lacks, and the
// rules of a finished game catch a level that breaks them.
#include "LevelDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace design;

namespace {

Source Level(const std::string& name, int needs, int gives, std::vector<int> special = {}) {
    Source s;
    s.name = name;
    s.needs = needs;
    s.gives = gives;
    s.special = std::move(special);
    s.finish = 100;
    return s;
}

std::vector<std::string> Tokens(const std::vector<Hazard>& seq) {
    std::vector<std::string> out;
    for (const Hazard& h : seq)
        out.push_back(h.token);
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(DesignReport, HazardsInOrderWithFlightsAndLedgesOverGaps) {
    Source s = Level("L", 0, 0);
    s.gap = {{10, 12.3}, {30, 36}, {50, 56}, {100, 110}};
    s.platform = {{49, 57, 1.75}, {104, 107, 2.6}, {120, 128.5, 1.75}};
    s.obstacle = {{19}};
    s.enemy = {{124, 1.75}};
    s.floor = {{122, 123}, {140, 141.2}}; // the first under a ledge: met only by a fall from it
    std::vector<Hazard> seq = Hazards(s, {29.2});
    EXPECT_EQ(Tokens(seq), (std::vector<std::string>{"gap2.3", "stump", "flight6.0", "ledge8-mid",
                                                     "gap4.0>ledge", "ledge3-high", "longjump3.0",
                                                     "ledge8-mid", "toadstool-ledge", "bog1.2"}));
    // Without the flight the wide gap is a jump's; 8.5 rounds to 8 as the builder's Python rounds.
    EXPECT_EQ(Tokens(Hazards(s, {})).at(2), "gap6.0");
    EXPECT_EQ(Pairs(s, seq), (std::set<std::string>{"gap2.3>stump", "ledge8-mid>toadstool-ledge",
                                                    "gap4.0>ledge>ledge3-high", "ledge3-high>longjump3.0"}));
}

TEST(DesignReport, RatioIsDifflibs) {
    auto split = [](const std::string& s) {
        std::vector<std::string> out;
        for (char c : s)
            out.push_back(std::string(1, c));
        return out;
    };
    // (a, b, difflib.SequenceMatcher(None, a, b, autojunk=False).ratio())
    struct Case {
        const char *a, *b;
        double ratio;
    } cases[] = {{"abcd", "bcde", 0.75}, {"aaab", "abaa", 0.5}, {"xyzabc", "abcxyz", 0.5}, {"", "", 1.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Ratio(split(c.a), split(c.b)), c.ratio) << c.a << " / " << c.b;
}

TEST(DesignReport, EconomyBuysOnlyWhatALevelLacks) {
    struct Case {
        const char* what;
        std::vector<Source> levels;
        Economy want;
    } cases[] = {
        {"nothing to buy", {Level("L0", 4, 30), Level("L1", 0, 5)}, {"", 35, 0, 35, ""}},
        {"buys one pack when short", {Level("L0", 4, 12), Level("L1", 3, 0)}, {"", 12, 10, 2, ""}},
        {"stranded with too few coins", {Level("L0", 4, 5), Level("L1", 2, 0)}, {"L1", 5, 10, 0, ""}},
        {"a special coin shows only while fewer are held",
         {Level("L0", 0, 0, {1, 1}), Level("L1", 0, 0, {2, 3, 4}), Level("L2", 0, 0, {5})},
         {"", 0, 0, 0, "L2"}},
    };
    for (const Case& c : cases) {
        Economy got = WholeGame(c.levels, Prices{10, 5, 4});
        EXPECT_EQ(got.stranded, c.want.stranded) << c.what;
        if (c.want.stranded.empty()) {
            EXPECT_EQ(got.earned, c.want.earned) << c.what;
            EXPECT_EQ(got.spent, c.want.spent) << c.what;
            EXPECT_EQ(got.left, c.want.left) << c.what;
        }
        EXPECT_EQ(got.immortal, c.want.immortal) << c.what;
    }
}

TEST(DesignReport, ShapeOfTheRun) {
    Source s = Level("L", 0, 0);
    s.speed = 4;
    s.finish = 100;
    s.gap = {{20, 22}, {24, 26}, {60, 62}};
    Shape shape = ShapeOf(s, Hazards(s, {}), {});
    EXPECT_DOUBLE_EQ(shape.closest, 1.0); // starts 4 units apart at 4 units a second
    EXPECT_DOUBLE_EQ(shape.calm, 34.0 / 4);
    EXPECT_DOUBLE_EQ(shape.runout, 38.0 / 4);
    EXPECT_EQ(shape.denseCount, 2);
}

// Two worlds of one level each; world 1's level breaks most rules a level can.
TEST(DesignReport, FaultsNameTheRulesBroken) {
    std::vector<Source> levels = {Level("Level1", 4, 5), Level("Level2", 0, 5)};
    levels[0].gap = {{20, 22}, {23, 25}};
    levels[0].finish = 60; // 35 units after the last gap
    levels[1].world = 2;
    levels[1].speed = 3.5; // no faster than world 1
    levels[1].gap = {{20, 22}};
    levels[1].finish = 30;
    std::vector<Measured> measured(2);
    measured[0].done = measured[1].done = true;
    measured[0].fatal = {11};
    measured[0].fatalFrame = {100};
    measured[0].noHurt = {9};
    measured[0].noHurtFrame = {100};
    measured[1].noHurt = {10};
    measured[1].noHurtFrame = {50};
    Report report = Build(levels, measured, Prices{10, 5, 4});
    std::vector<std::string> faults = Faults(report);
    EXPECT_TRUE(
        Has(faults, "Level1: a press that saves her from a fall has a window of 11 frames (at least 12)"));
    EXPECT_TRUE(Has(faults, "Level1: two dangers 0.86 s apart"));
    EXPECT_TRUE(Has(faults, "Level1: 10.0 s of running after the last danger"));
    EXPECT_TRUE(Has(faults, "world 2 runs no faster than world 1"));
    EXPECT_TRUE(Has(faults, "world 2 asks no more than world 1: narrowest windows that save a heart 10.0"));
    EXPECT_TRUE(Has(faults, "world 2 brings 0 new ideas"));
    EXPECT_TRUE(Has(faults, "spends 0 of 10 coins"));
    // A level not played is read, not judged on windows it was never measured for.
    measured[0].done = false;
    faults = Faults(Build(levels, measured, Prices{10, 5, 4}));
    EXPECT_FALSE(Has(faults, "window of 11"));
    EXPECT_FALSE(Has(faults, "narrowest windows that save a heart"));
}

TEST(DesignReport, SourceLinesItCannotReadAreNamed) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("design-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* text;
        const char* error; // empty when the source reads
    } cases[] = {
        {"speed 3.5\nneeds 4\ngives 5\nground 0 10\nfinish 90\n", ""},
        {"speed 3.5\nneeds 4\ngives 5\ngap 10 x\nfinish 90\n", ":4: numbers expected after 'gap'"},
        {"needs 4\ngives 5\nplatform 10 12\nfinish 90\n", ":3: 'platform' takes 3 to 3 numbers"},
        {"needs 4\ngives 5\n", "no finish line"},
        {"needs 4\nfinish 9\n", "no 'gives' line"},
    };
    for (const Case& c : cases) {
        std::string path = (dir / "L.txt").string();
        std::ofstream(path) << c.text;
        Source s;
        std::string error;
        bool ok = ReadSource(path, "L", s, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    Source s;
    std::string error;
    EXPECT_FALSE(ReadSource((dir / "missing.txt").string(), "L", s, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    std::filesystem::remove_all(dir);
}

} // namespace
