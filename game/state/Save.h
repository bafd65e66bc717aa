#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/state/StreamingContext.h"

// Everything the game remembers between runs: coins, mana, hearts, counters, settings, the language
// and the progress flags. The members are stored in the save file by name, in this declared order;
// fields money to numOfMana may be missing from files of old releases and then take the values of the
// default-setting operations below.
class Save {
public:
    // The one live record. After start-up it is the first record of SaveLoad::save; nullptr before.
    static Save* current;

    int32_t money = 0;
    int32_t mana = 4;
    bool shadows = true;
    float lightIntensity = 1.0f;
    bool sounds = true;
    int32_t hearths = 3;
    int32_t framerate = 30;
    bool autoLogIn = true;
    int32_t extracoins = 0;
    int32_t numOfShoots = 0;
    int32_t numOfJumps = 0;
    int32_t numOfMana = 0;
    bool firstPlay = true;
    bool music = true;
    std::optional<std::string> lang = "en"; // no value: the record has no language text
    bool negationButtons = false;
    bool leaf = false;
    bool blueMushroom = false;
    bool bone = false;
    bool daisy = false;
    bool mistletoe = false;
    bool redMushroom = false;
    bool blueFish = false;
    bool apple = false;
    bool egg = false;
    bool chestnut = false;
    bool waterFromStream = false;
    bool lemon = false;
    bool melon = false;
    bool orange = false;
    bool acorn = false;
    bool polecatExtract = false;
    bool frogConcentrate = false;
    bool goldFish = false;
    bool carrot = false;
    bool crystal = false;
    bool eye = false;
    bool hearth = false;
    bool brain = false;
    bool elfBeer = false;
    bool goldMushroom = false;
    bool item1 = false;
    bool item2 = false;
    bool item3 = false;
    bool item4 = false;
    bool item5 = false;
    bool item6 = false;

    // A new record, with the values a first run starts from: the member defaults above, the one
    // place they are written.
    Save() = default;
    // A new record, kept for the operations below and the settings' restart to copy from.
    static const Save& New();

    // A record as the save-file reader starts one: every field 0, false or without text. The reader
    // then runs the twelve default-setting operations and applies the stored members.
    static Save Blank();

    // Run by the save-file reader on every stored record before its members are applied; each
    // takes its member's value in a new record.
    void SetMoneyDefault(StreamingContext) { money = New().money; }
    void SetManaDefault(StreamingContext) { mana = New().mana; }
    void SetShadowsDefault(StreamingContext) { shadows = New().shadows; }
    void SetLightIntensityDefault(StreamingContext) { lightIntensity = New().lightIntensity; }
    void SetSoundsDefault(StreamingContext) { sounds = New().sounds; }
    void SetHearthsDefault(StreamingContext) { hearths = New().hearths; }
    void SetFramerateDefault(StreamingContext) { framerate = New().framerate; }
    void SetAutoLogInDefault(StreamingContext) { autoLogIn = New().autoLogIn; }
    void SetExtraCoinsDefault(StreamingContext) { extracoins = New().extracoins; }
    void SetNumOfShootsDefault(StreamingContext) { numOfShoots = New().numOfShoots; }
    void SetNumOfJumpsDefault(StreamingContext) { numOfJumps = New().numOfJumps; }
    void SetNumOfManaDefault(StreamingContext) { numOfMana = New().numOfMana; }

    bool operator==(const Save&) const = default;
};
