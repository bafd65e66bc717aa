/*
 * Pins the text that SaveToJson produces. One test compares a new record character by character,
 * and the other parses the output again to see how difficult values come through. Text that is no
 * valid UTF-8 is repaired with replacement characters, and numbers that JSON cannot express become
 * null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/state/SaveFields.h"
#include "game/state/SaveJson.h"

namespace {

// Adding, renaming or moving a field changes this text. Whole floats are written without a decimal
// point, as lightIntensity shows.
TEST(SaveJsonTest, NewRecordInDeclaredOrderOnOneLine) {
    EXPECT_EQ(
        SaveToJson(Save()),
        R"({"money":0,"mana":4,"shadows":true,"lightIntensity":1,"sounds":true,"hearths":3,"framerate":30,)"
        R"("autoLogIn":true,"extracoins":0,"numOfShoots":0,"numOfJumps":0,"numOfMana":0,"firstPlay":true,)"
        R"("music":true,"lang":"en","negationButtons":false,"leaf":false,"blueMushroom":false,"bone":false,)"
        R"("daisy":false,"mistletoe":false,"redMushroom":false,"blueFish":false,"apple":false,"egg":false,)"
        R"("chestnut":false,"waterFromStream":false,"lemon":false,"melon":false,"orange":false,"acorn":false,)"
        R"("polecatExtract":false,"frogConcentrate":false,"goldFish":false,"carrot":false,"crystal":false,)"
        R"("eye":false,"hearth":false,"brain":false,"elfBeer":false,"goldMushroom":false,"item1":false,)"
        R"("item2":false,"item3":false,"item4":false,"item5":false,"item6":false})");
}

TEST(SaveJsonTest, ValuesRoundTripThroughAJsonParser) {
    // In the invalid UTF-8 case, FF and the lone lead byte C3 are each replaced by a U+FFFD of
    // their own.
    const struct {
        const char* what;
        std::optional<std::string> lang;
        float light;
        nlohmann::json expectedLang;
        nlohmann::json expectedLight;
    } cases[] = {
        {"no text", std::nullopt, 1.5f, nullptr, 1.5},
        {"quotes and control characters", std::string("a\"b\\c\n\x01"), 0.1f, "a\"b\\c\n\x01", 0.1f},
        {"invalid UTF-8", std::string("ok\xFF\xC3"), 2.0f, "ok\xEF\xBF\xBD\xEF\xBF\xBD", 2.0},
        {"UTF-8 kept", std::string("\xC4\x8D"), -3.25f, "\xC4\x8D", -3.25},
        {"not a number", std::string("en"), std::nanf(""), "en", nullptr},
        {"infinite", std::string("en"), INFINITY, "en", nullptr},
    };
    for (const auto& c : cases) {
        Save s;
        s.lang = c.lang;
        s.lightIntensity = c.light;
        // The smallest int, written as a subtraction because 2147483648 by itself does not fit an
        // int.
        s.money = -2147483647 - 1;
        s.item6 = true;
        const std::string text = SaveToJson(s);
        // One case has a line break inside lang, which must appear escaped and not raw.
        EXPECT_EQ(text.find('\n'), std::string::npos) << c.what;
        const auto json = nlohmann::json::parse(text);
        EXPECT_EQ(json["lang"], c.expectedLang) << c.what;
        if (c.expectedLight.is_null()) {
            EXPECT_TRUE(json["lightIntensity"].is_null()) << c.what;
        } else {
            // Compared as floats, so the text needs enough digits for 0.1f to come back as the
            // same value.
            EXPECT_EQ(json["lightIntensity"].get<float>(), c.light) << c.what;
        }
        EXPECT_EQ(json["money"], -2147483647 - 1);
        EXPECT_EQ(json["item6"], true);
        // A field left out, or written twice and merged by the parser, would make the count
        // differ.
        EXPECT_EQ(json.size(), SaveFields().size());
    }
}

} // namespace
