/*
 * Ties the member names of the save file to the members of Save, so that writing, clearing,
 * copying and matching can run over one table. A field's kind says which of its four member
 * pointers is set; Clear and CopyFrom switch on it to pick the right one. SaveFields hands out the
 * table in stored order, and FindSaveField turns a name into a position in it through a sorted
 * index.
 */
#include "game/state/SaveFields.h"

#include <algorithm>

namespace {

// The kind and the one non-null pointer must agree, as Clear and CopyFrom pick the pointer by kind
// alone.
constexpr SaveField Int(std::string_view name, int32_t Save::*member) {
    return {name, SaveFieldKind::Int32, member, nullptr, nullptr, nullptr};
}
constexpr SaveField Flag(std::string_view name, bool Save::*member) {
    return {name, SaveFieldKind::Boolean, nullptr, member, nullptr, nullptr};
}

// The writer puts names and values out in this order, and stored members are matched by these
// names, so changing either changes the file format.
const std::array<SaveField, SaveFieldCount> fields = {{
    Int("money", &Save::money),
    Int("mana", &Save::mana),
    Flag("shadows", &Save::shadows),
    {"lightIntensity", SaveFieldKind::Single, nullptr, nullptr, &Save::lightIntensity, nullptr},
    Flag("sounds", &Save::sounds),
    Int("hearths", &Save::hearths),
    Int("framerate", &Save::framerate),
    Flag("autoLogIn", &Save::autoLogIn),
    Int("extracoins", &Save::extracoins),
    Int("numOfShoots", &Save::numOfShoots),
    Int("numOfJumps", &Save::numOfJumps),
    Int("numOfMana", &Save::numOfMana),
    Flag("firstPlay", &Save::firstPlay),
    Flag("music", &Save::music),
    {"lang", SaveFieldKind::Text, nullptr, nullptr, nullptr, &Save::lang},
    Flag("negationButtons", &Save::negationButtons),
    Flag("leaf", &Save::leaf),
    Flag("blueMushroom", &Save::blueMushroom),
    Flag("bone", &Save::bone),
    Flag("daisy", &Save::daisy),
    Flag("mistletoe", &Save::mistletoe),
    Flag("redMushroom", &Save::redMushroom),
    Flag("blueFish", &Save::blueFish),
    Flag("apple", &Save::apple),
    Flag("egg", &Save::egg),
    Flag("chestnut", &Save::chestnut),
    Flag("waterFromStream", &Save::waterFromStream),
    Flag("lemon", &Save::lemon),
    Flag("melon", &Save::melon),
    Flag("orange", &Save::orange),
    Flag("acorn", &Save::acorn),
    Flag("polecatExtract", &Save::polecatExtract),
    Flag("frogConcentrate", &Save::frogConcentrate),
    Flag("goldFish", &Save::goldFish),
    Flag("carrot", &Save::carrot),
    Flag("crystal", &Save::crystal),
    Flag("eye", &Save::eye),
    Flag("hearth", &Save::hearth),
    Flag("brain", &Save::brain),
    Flag("elfBeer", &Save::elfBeer),
    Flag("goldMushroom", &Save::goldMushroom),
    Flag("item1", &Save::item1),
    Flag("item2", &Save::item2),
    Flag("item3", &Save::item3),
    Flag("item4", &Save::item4),
    Flag("item5", &Save::item5),
    Flag("item6", &Save::item6),
}};

// Names sorted once, so a stream with many members is matched in logarithmic steps per member.
struct NameIndex {
    std::array<std::pair<std::string_view, int>, SaveFieldCount> sorted;
    NameIndex() {
        for (std::size_t i = 0; i < SaveFieldCount; ++i) {
            // Keeps the table position next to the name, since sorting loses it.
            sorted[i] = {fields[i].name, static_cast<int>(i)};
        }
        std::sort(sorted.begin(), sorted.end());
    }
};

} // namespace

void SaveField::Clear(Save& save) const {
    switch (kind) {
    case SaveFieldKind::Int32:
        save.*asInt32 = 0;
        break;
    case SaveFieldKind::Boolean:
        save.*asBoolean = false;
        break;
    case SaveFieldKind::Single:
        save.*asSingle = 0.0f;
        break;
    // Leaves no value, which is not the same as an empty text.
    case SaveFieldKind::Text:
        (save.*asText).reset();
        break;
    }
}

void SaveField::CopyFrom(Save& save, const Save& from) const {
    switch (kind) {
    case SaveFieldKind::Int32:
        save.*asInt32 = from.*asInt32;
        break;
    case SaveFieldKind::Boolean:
        save.*asBoolean = from.*asBoolean;
        break;
    case SaveFieldKind::Single:
        save.*asSingle = from.*asSingle;
        break;
    // A missing text is copied as missing.
    case SaveFieldKind::Text:
        save.*asText = from.*asText;
        break;
    }
}

const std::array<SaveField, SaveFieldCount>& SaveFields() {
    return fields;
}

int FindSaveField(std::string_view name) {
    // Built on the first call and kept for later ones.
    static const NameIndex index;
    auto it = std::lower_bound(index.sorted.begin(), index.sorted.end(), name,
                               [](const auto& entry, std::string_view key) { return entry.first < key; });
    // The search stops at the first name not below the key, so equality must still be checked:
    // "leaf" gives 16, while "leaves" lands on "lemon" and gives -1. Matching is case-sensitive.
    return it != index.sorted.end() && it->first == name ? it->second : -1;
}
