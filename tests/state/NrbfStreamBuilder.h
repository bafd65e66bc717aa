/*
 * Appends the records of a save stream to one byte string, each method returning the builder so
 * that calls chain in stream order. A usual chain is Header, Library, Container, List, Items, one
 * Record per entry and End. The methods check nothing: ids, counts and order are up to the caller,
 * which is what lets tests build broken streams. Container, List, Items and Record name library 2,
 * so Library has to come before them with its default id in a valid stream.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Builds MS-NRBF streams by hand, for the shapes our own writer never produces: members missing,
// reordered or added, texts referenced forwards, objects nested inline, and broken streams.
class NrbfStreamBuilder {
public:
    // One member of a hand-built record. kind: 'i' Int32, 'b' Boolean, 'f' Single, 's' inline text,
    // 'r' reference to the object id in number, 'n' null text.
    struct Member {
        std::string name;
        char kind;
        // A double holds any Int32 or float exactly. For 's' it is the id given to the text, for
        // 'r' the id referred to, and for 'n' it is ignored.
        double number = 0;
        std::string text = {};
    };

    std::string bytes;

    NrbfStreamBuilder& U8(uint8_t v) {
        bytes += static_cast<char>(v);
        return *this;
    }
    // Little-endian, lowest byte first: -2 becomes FE FF FF FF. The cast to unsigned keeps the
    // shift free of sign extension.
    NrbfStreamBuilder& I32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    NrbfStreamBuilder& F32(float v) {
        int32_t bits;
        // Copies the bit pattern instead of converting the value: 1.0f goes out as 00 00 80 3F.
        std::memcpy(&bits, &v, 4);
        return I32(bits);
    }
    // The length in bytes comes first, seven bits at a time from the low end, with the high bit
    // set while more follow. A text of 200 bytes starts with C8 01.
    NrbfStreamBuilder& Str(std::string_view s) {
        auto n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            U8(static_cast<uint8_t>((n & 0x7F) | 0x80));
            n >>= 7;
        }
        U8(static_cast<uint8_t>(n));
        bytes.append(s);
        return *this;
    }

    // The root defaults to 1, the id that Container gives itself.
    NrbfStreamBuilder& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    NrbfStreamBuilder& Library(int32_t id = 2) { return U8(12).I32(id).Str("Old, Version=1.0.0.0"); }

    // The container (id 1) referring to its list (id 3).
    NrbfStreamBuilder& Container(int32_t listId = 3) {
        return U8(5).I32(1).Str("GameSave").I32(1).Str("saves").U8(3).Str("List").I32(2).U8(9).I32(listId);
    }
    NrbfStreamBuilder& List(int32_t id, int32_t itemsId, int32_t size, int32_t version) {
        U8(4).I32(id).Str("AnyList").I32(3).Str("_items").Str("_size").Str("_version");
        // One type code per member, then details in the same order: a class with its library for
        // _items, and Int32 for the two numbers.
        U8(4).U8(0).U8(0).Str("Save[]").I32(2).U8(8).U8(8);
        return U8(9).I32(itemsId).I32(size).I32(version);
    }
    // A single-dimension array of records: one reference per id, then the rest as one null run.
    NrbfStreamBuilder& Items(int32_t id, int32_t length, const std::vector<int32_t>& refs) {
        U8(7).I32(id).U8(0).I32(1).I32(length).U8(4).Str("Save").I32(2);
        for (int32_t ref : refs)
            U8(9).I32(ref);
        // With length 4 and one reference, 3 slots remain and become a single run record. One slot
        // left takes the plain null record, and none left writes nothing.
        const auto rest = length - static_cast<int32_t>(refs.size());
        if (rest == 1) U8(10);
        if (rest > 1) U8(14).I32(rest);
        return *this;
    }
    NrbfStreamBuilder& Record(int32_t id, const std::vector<Member>& members,
                              std::string_view className = "Save") {
        U8(5).I32(id).Str(className).I32(static_cast<int32_t>(members.size()));
        for (const Member& m : members)
            Str(m.name);
        // Texts, references to texts and null texts are all declared as strings. Only the
        // primitive kinds get a further type byte in the loop below.
        for (const Member& m : members)
            U8(std::strchr("ibf", m.kind) ? 0 : 1);
        for (const Member& m : members) {
            if (m.kind == 'i') U8(8);
            if (m.kind == 'b') U8(1);
            if (m.kind == 'f') U8(11);
        }
        I32(2);
        return Values(members);
    }
    // Separate from Record because a record that reuses the class description of an earlier one
    // carries nothing but its values.
    NrbfStreamBuilder& Values(const std::vector<Member>& members) {
        for (const Member& m : members) {
            switch (m.kind) {
            case 'i':
                I32(static_cast<int32_t>(m.number));
                break;
            case 'b':
                U8(m.number != 0 ? 1 : 0);
                break;
            case 'f':
                F32(static_cast<float>(m.number));
                break;
            case 's':
                U8(6).I32(static_cast<int32_t>(m.number)).Str(m.text);
                break;
            case 'r':
                U8(9).I32(static_cast<int32_t>(m.number));
                break;
            default:
                U8(10);
                break;
            }
        }
        return *this;
    }
    NrbfStreamBuilder& Text(int32_t id, std::string_view text) { return U8(6).I32(id).Str(text); }
    NrbfStreamBuilder& End() { return U8(11); }

    // The members a record of the current release stores, with the values of a new record.
    static std::vector<Member> NewRecordMembers(int32_t langId = 6);
};

// Tests index into this order: money is 0, firstPlay 12, lang 14 and bone 18, so moving or
// inserting a member shifts what they change. The id of the inline text must be unique in the
// stream, so a second record needs another langId or a reference instead.
inline std::vector<NrbfStreamBuilder::Member> NrbfStreamBuilder::NewRecordMembers(int32_t langId) {
    std::vector<Member> m = {
        {"money", 'i', 0},          {"mana", 'i', 4},       {"shadows", 'b', 1},
        {"lightIntensity", 'f', 1}, {"sounds", 'b', 1},     {"hearths", 'i', 3},
        {"framerate", 'i', 30},     {"autoLogIn", 'b', 1},  {"extracoins", 'i', 0},
        {"numOfShoots", 'i', 0},    {"numOfJumps", 'i', 0}, {"numOfMana", 'i', 0},
        {"firstPlay", 'b', 1},      {"music", 'b', 1},      {"lang", 's', double(langId), "en"},
        {"negationButtons", 'b', 0}};
    for (const char* flag :
         {"leaf",         "blueMushroom", "bone",  "daisy",          "mistletoe",       "redMushroom",
          "blueFish",     "apple",        "egg",   "chestnut",       "waterFromStream", "lemon",
          "melon",        "orange",       "acorn", "polecatExtract", "frogConcentrate", "goldFish",
          "carrot",       "crystal",      "eye",   "hearth",         "brain",           "elfBeer",
          "goldMushroom", "item1",        "item2", "item3",          "item4",           "item5",
          "item6"}) {
        m.push_back({flag, 'b', 0});
    }
    return m;
}
