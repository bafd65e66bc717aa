/*
 * Pins down the starting values of a save record, the order of its field table, the level list
 * read from it, the room number and the growth of the save list. Save::current is a static
 * pointer: the level list test aims it at a local record before calling Data::getLevelList, and
 * the fixture clears it afterwards. The room number is static as well, so its test puts 1 back at
 * the end.
 */
#include <gtest/gtest.h>

#include "game/state/Data.h"
#include "game/state/FromRoom.h"
#include "game/state/Save.h"
#include "game/state/SaveFields.h"
#include "game/state/SaveList.h"

namespace {

class SaveRecordTest : public ::testing::Test {
protected:
    // Tests aim this static pointer at records that die with them, so leaving it set would hand a
    // dangling pointer to whatever reads it next.
    void TearDown() override { Save::current = nullptr; }
    Save record;
};

TEST_F(SaveRecordTest, NewRecordHasTheFirstRunValues) {
    EXPECT_TRUE(record.firstPlay);
    EXPECT_TRUE(record.music);
    EXPECT_TRUE(record.shadows);
    EXPECT_TRUE(record.sounds);
    EXPECT_TRUE(record.autoLogIn);
    EXPECT_EQ(record.lang, "en");
    EXPECT_EQ(record.hearths, 3);
    EXPECT_EQ(record.mana, 4);
    EXPECT_EQ(record.framerate, 30);
    EXPECT_EQ(record.lightIntensity, 1.0f);
    // Every other member is false or 0.
    for (const SaveField& field : SaveFields()) {
        const std::string name(field.name);
        if (name == "firstPlay" || name == "music" || name == "shadows" || name == "sounds" ||
            name == "autoLogIn" || name == "hearths" || name == "mana" || name == "framerate" ||
            name == "lightIntensity" || name == "lang") {
            continue;
        }
        // Int32 and Boolean rows are compared here; a row of another kind passes through without a
        // check, so a new one needs its own line above.
        if (field.kind == SaveFieldKind::Int32) {
            EXPECT_EQ(record.*field.asInt32, 0) << name;
        } else if (field.kind == SaveFieldKind::Boolean) {
            EXPECT_FALSE(record.*field.asBoolean) << name;
        }
    }
}

TEST_F(SaveRecordTest, DefaultSettingOperationsGiveTheOptionalMembersTheirDefaults) {
    // Blank() differs from a default-constructed record: lang holds no value and mana is 0 instead
    // of 4, which gives the setters below something to change.
    Save s = Save::Blank();
    EXPECT_FALSE(s.lang.has_value());
    EXPECT_FALSE(s.firstPlay);
    EXPECT_EQ(s.mana, 0);
    const StreamingContext c;
    // Starting from 9 and 7 shows that these setters overwrite what is there; from a value equal
    // to the default, a setter that did nothing would pass.
    s.money = 9;
    s.extracoins = s.numOfShoots = s.numOfJumps = s.numOfMana = 7;
    s.SetMoneyDefault(c);
    s.SetManaDefault(c);
    s.SetShadowsDefault(c);
    s.SetLightIntensityDefault(c);
    s.SetSoundsDefault(c);
    s.SetHearthsDefault(c);
    s.SetFramerateDefault(c);
    s.SetAutoLogInDefault(c);
    s.SetExtraCoinsDefault(c);
    s.SetNumOfShootsDefault(c);
    s.SetNumOfJumpsDefault(c);
    s.SetNumOfManaDefault(c);
    Save expected = Save::Blank();
    expected.mana = 4;
    expected.shadows = expected.sounds = expected.autoLogIn = true;
    expected.lightIntensity = 1.0f;
    expected.hearths = 3;
    expected.framerate = 30;
    EXPECT_EQ(s, expected);
}

TEST_F(SaveRecordTest, FieldTableHasTheDeclaredOrderAndFindsEveryName) {
    // Fatal on a mismatch, because rows up to 46 are indexed next and a shorter table would be
    // read past its end.
    ASSERT_EQ(SaveFields().size(), 47u);
    EXPECT_EQ(SaveFields()[0].name, "money");
    EXPECT_EQ(SaveFields()[14].name, "lang");
    EXPECT_EQ(SaveFields()[16].name, "leaf");
    EXPECT_EQ(SaveFields()[40].name, "goldMushroom");
    EXPECT_EQ(SaveFields()[46].name, "item6");
    // The round trip also rules out duplicate names: a lookup gives one index per name, while two
    // rows would expect different ones.
    for (std::size_t i = 0; i < SaveFields().size(); ++i)
        EXPECT_EQ(FindSaveField(SaveFields()[i].name), int(i));
    EXPECT_EQ(FindSaveField("Money"), -1);
    EXPECT_EQ(FindSaveField(""), -1);
}

TEST_F(SaveRecordTest, LevelListFollowsTheSlotOrder) {
    Save::current = &record;
    const auto empty = Data::getLevelList();
    for (bool flag : empty)
        EXPECT_FALSE(flag);

    record.blueMushroom = true;
    record.item1 = true;
    const auto list = Data::getLevelList();
    for (std::size_t slot = 0; slot < list.size(); ++slot)
        EXPECT_EQ(list[slot], slot == 1 || slot == 5) << slot;
    // A list taken before a change does not show it.
    EXPECT_FALSE(empty[1]);

    // Each slot with the flag that sets it, one at a time.
    const std::pair<int, bool Save::*> slots[] = {{0, &Save::leaf},
                                                  {2, &Save::bone},
                                                  {4, &Save::mistletoe},
                                                  {10, &Save::chestnut},
                                                  {11, &Save::item2},
                                                  {12, &Save::waterFromStream},
                                                  {17, &Save::item3},
                                                  {18, &Save::polecatExtract},
                                                  {19, &Save::frogConcentrate},
                                                  {22, &Save::crystal},
                                                  {23, &Save::item4},
                                                  {24, &Save::eye},
                                                  {25, &Save::hearth},
                                                  {28, &Save::goldMushroom},
                                                  {29, &Save::item5}};
    // One flag on a fresh record must set one slot and no other: with waterFromStream, l[12] is
    // true and the rest are false.
    for (const auto& [slot, flag] : slots) {
        Save one;
        one.*flag = true;
        // This record dies at the end of the iteration, so the pointer has to be aimed again
        // before the next call.
        Save::current = &one;
        const auto l = Data::getLevelList();
        for (std::size_t i = 0; i < l.size(); ++i)
            EXPECT_EQ(l[i], int(i) == slot) << "slot " << slot;
    }
    Save finalPotion;
    finalPotion.item6 = true;
    Save::current = &finalPotion;
    for (bool flag : Data::getLevelList())
        EXPECT_FALSE(flag);
}

TEST(FromRoomTest, StartsAtOneAndAccessorsMatchTheField) {
    EXPECT_EQ(FromRoom::fromRoom, 1);
    FromRoom::setFromRoom(-1);
    EXPECT_EQ(FromRoom::fromRoom, -1);
    FromRoom::fromRoom = 4;
    EXPECT_EQ(FromRoom::getFromRoom(), 4);
    FromRoom::fromRoom = 1;
}

TEST(SaveListTest, GrowsLikeThePlatformList) {
    SaveList list;
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Version(), 0);
    // Pairs of record count and expected capacity: the first add makes room for 4, the fifth
    // doubles it to 8 and the ninth to 16.
    const std::pair<int, int> expected[] = {{1, 4}, {2, 4}, {4, 4}, {5, 8}, {9, 16}};
    int added = 0;
    Save* first = nullptr;
    for (auto [count, capacity] : expected) {
        while (added < count) {
            Save& s = list.Add(std::make_unique<Save>());
            if (!first) first = &s;
            ++added;
        }
        EXPECT_EQ(list.Capacity(), capacity) << count;
        EXPECT_EQ(list.Version(), count);
    }
    EXPECT_EQ(&list[0], first); // records do not move as the list grows
}

} // namespace
