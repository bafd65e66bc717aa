/*
 * Turns a save container into an MS-NRBF stream in one forward pass. WriteStream lays down the
 * header, library, container, list, array and then the records; Write runs it into a string and
 * Size into a ByteCount, so both follow the same path. Ids 1 to 4 are fixed, the records take the
 * ids from 5 on, and texts draw theirs from a counter that starts after the last record. That lets
 * the references to list, array and records go out before the objects they name.
 */
#include "game/state/NrbfWriter.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/state/NrbfCodes.h"
#include "game/state/NrbfReader.h"
#include "game/state/SaveFields.h"

namespace {

using namespace nrbf;

constexpr int32_t LibraryId = 2;

// Counts what a stream would take instead of holding it.
struct ByteCount {
    std::size_t n = 0;
    void operator+=(char) { ++n; }
    void operator+=(std::string_view bytes) { n += bytes.size(); }
    void append(const char*, std::size_t count) { n += count; }
    void append(std::string_view bytes) { n += bytes.size(); }
    void clear() { n = 0; }
    void reserve(std::size_t) {}
};

template <class Out> void Int32(Out& out, int32_t value) {
    // Little-endian whatever the machine: 300 goes out as 2C 01 00 00. The unsigned copy keeps the
    // shifts free of sign bits.
    const auto u = static_cast<uint32_t>(value);
    const char bytes[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                           static_cast<char>(u >> 24)};
    out.append(bytes, 4);
}

template <class Out> void Text(Out& out, std::string_view text) {
    // Length as a 7-bit variable-length integer.
    auto n = static_cast<uint32_t>(text.size());
    // Low seven bits first, with the high bit set while more follow: length 300 gives AC 02, and
    // 127 still fits one byte.
    while (n >= 0x80) {
        out += static_cast<char>((n & 0x7F) | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
    out.append(text);
}

template <class Out> void Nulls(Out& out, int64_t count) {
    if (count <= 0) return;
    // Takes the shortest form: one byte for a single null, two for 2 to 255, five from 256 on,
    // where the count no longer fits a byte.
    if (count == 1) {
        out += ObjectNull;
    } else if (count < 256) {
        out += ObjectNullMultiple256;
        out += static_cast<char>(count);
    } else {
        out += ObjectNullMultiple;
        Int32(out, static_cast<int32_t>(count));
    }
}

// The record's class description from its member count to its library id; the same for every file.
const std::string& SaveClassDescription() {
    static const std::string description = [] {
        std::string d;
        Int32(d, static_cast<int32_t>(SaveFieldCount));
        for (const SaveField& field : SaveFields())
            Text(d, field.name);
        for (const SaveField& field : SaveFields()) {
            d += field.kind == SaveFieldKind::Text ? TypeString : TypePrimitive;
        }
        // Only primitive members have an extra type byte here; a string's type code is complete by
        // itself, so a byte for it would shift what follows.
        for (const SaveField& field : SaveFields()) {
            switch (field.kind) {
            case SaveFieldKind::Int32:
                d += PrimitiveInt32;
                break;
            case SaveFieldKind::Boolean:
                d += PrimitiveBoolean;
                break;
            case SaveFieldKind::Single:
                d += PrimitiveSingle;
                break;
            case SaveFieldKind::Text:
                break;
            }
        }
        Int32(d, LibraryId);
        return d;
    }();
    return description;
}

// The language texts written so far, by the first record of each group of records that shared one
// text object when read: a later record of the group whose text is still the same names that
// object again, as the platform's writer names an object it has written once.
class WrittenTexts {
public:
    explicit WrittenTexts(const SaveList& list) : list(list) {}
    // The id of the text object to refer to, or 0 when record `index` writes its text itself, as
    // object `id`.
    int32_t Find(std::size_t index, const std::string& text) const {
        const auto group = written.find(list.TextSharedWith(index));
        if (group == written.end()) return 0;
        // Being in the same group is not enough: a text may have changed since reading, so it is
        // compared with those already written.
        for (const auto& [earlier, id] : group->second)
            if (*earlier == text) return id;
        return 0;
    }
    void Note(std::size_t index, const std::string& text, int32_t id) {
        written[list.TextSharedWith(index)].emplace_back(&text, id);
    }

private:
    const SaveList& list;
    // Points at the container's own texts, so its records must stay in place and unchanged until
    // the stream is done.
    std::unordered_map<std::size_t, std::vector<std::pair<const std::string*, int32_t>>> written;
};

template <class Out>
void Values(Out& out, const Save& save, std::size_t index, WrittenTexts& texts, int32_t& nextId) {
    // Values carry no names, so this walk must keep the table order used in SaveClassDescription.
    for (const SaveField& field : SaveFields()) {
        switch (field.kind) {
        case SaveFieldKind::Int32:
            Int32(out, save.*field.asInt32);
            break;
        case SaveFieldKind::Boolean:
            out += save.*field.asBoolean ? '\1' : '\0';
            break;
        case SaveFieldKind::Single: {
            int32_t bits;
            std::memcpy(&bits, &(save.*field.asSingle), 4);
            Int32(out, bits);
            break;
        }
        case SaveFieldKind::Text:
            // Tests whether there is a text, so an empty one is still written as a string object
            // and only a missing one as null.
            if (const auto& text = save.*field.asText) {
                if (const int32_t earlier = texts.Find(index, *text)) {
                    out += MemberReference;
                    Int32(out, earlier);
                    break;
                }
                // Noted before the counter moves on, so the id kept is the one this string gets.
                texts.Note(index, *text, nextId);
                out += BinaryObjectString;
                Int32(out, nextId++);
                Text(out, *text);
            } else {
                out += ObjectNull;
            }
            break;
        }
    }
}

template <class Out> void WriteStream(const GameSave& container, Out& out, std::string_view libraryName) {
    const SaveList& list = container.saves;
    std::string library(libraryName);
    library += ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::string listClass = "System.Collections.Generic.List`1[[Save, " + library + "]]";
    const auto count = static_cast<int32_t>(list.Count());

    out.clear();
    // Only a size guess to save regrowing; the string still grows if the records need more.
    out.reserve(1100 + 64 * list.Count());
    out += SerializedStreamHeader;
    // Root object id, which must match the container's id below, then the header id and format
    // version 1.0.
    Int32(out, 1);
    Int32(out, -1);
    Int32(out, 1);
    Int32(out, 0);

    out += BinaryLibrary;
    Int32(out, LibraryId);
    Text(out, library);

    out += ClassWithMembersAndTypes;
    Int32(out, 1);
    Text(out, "GameSave");
    Int32(out, 1);
    Text(out, "saves");
    out += TypeSystemClass;
    Text(out, listClass);
    Int32(out, LibraryId);
    out += MemberReference;
    Int32(out, 3);

    out += SystemClassWithMembersAndTypes;
    Int32(out, 3);
    Text(out, listClass);
    Int32(out, 3);
    Text(out, "_items");
    Text(out, "_size");
    Text(out, "_version");
    out += TypeClass;
    out += TypePrimitive;
    out += TypePrimitive;
    // Type details for the three members in turn: class name and library for _items, then a
    // primitive code each for _size and _version. Their values start after these.
    Text(out, "Save[]");
    Int32(out, LibraryId);
    out += PrimitiveInt32;
    out += PrimitiveInt32;
    out += MemberReference;
    Int32(out, 4);
    Int32(out, count);
    Int32(out, list.Version());

    out += BinaryArray;
    Int32(out, 4);
    out += ArrayTypeSingle;
    Int32(out, 1);
    // The array is as long as the list's capacity, so references and nulls together must fill
    // exactly that many slots: capacity 8 with 3 records gives references 5, 6, 7 and a run of
    // five nulls.
    Int32(out, list.Capacity());
    out += TypeClass;
    Text(out, "Save");
    Int32(out, LibraryId);
    constexpr int32_t firstRecordId = 5;
    for (int32_t i = 0; i < count; ++i) {
        out += MemberReference;
        Int32(out, firstRecordId + i);
    }
    Nulls(out, int64_t{list.Capacity()} - count);

    // With 3 records the first text gets id 8.
    int32_t nextId = firstRecordId + count;
    WrittenTexts texts(list);
    for (int32_t i = 0; i < count; ++i) {
        if (i == 0) {
            out += ClassWithMembersAndTypes;
            Int32(out, firstRecordId);
            Text(out, "Save");
            out += SaveClassDescription();
        } else {
            out += ClassWithId;
            Int32(out, firstRecordId + i);
            // Names the first record's id, whose class description applies here too.
            Int32(out, firstRecordId);
        }
        Values(out, list[static_cast<std::size_t>(i)], static_cast<std::size_t>(i), texts, nextId);
    }
    out += MessageEnd;
}

} // namespace

void NrbfWriter::Write(const GameSave& container, std::string& out, std::string_view libraryName) {
    WriteStream(container, out, libraryName);
}

std::size_t NrbfWriter::Size(const GameSave& container) {
    ByteCount count;
    WriteStream(container, count, DefaultLibraryName);
    return count.n;
}

std::string NrbfWriter::WriteWithinLimits(const GameSave& container) {
    uint64_t textBytes = 0;
    // Counts a shared text once per record that has it, since the reader gives each record its own
    // copy.
    for (std::size_t i = 0; i < container.saves.Count(); ++i)
        if (const auto& lang = container.saves[i].lang) textBytes += lang->size();
    if (textBytes > NrbfReader::MaxRecordTextBytes)
        throw std::length_error("the save's records hold more language text than a save file may");
    std::string bytes = Write(container);
    if (bytes.size() > NrbfReader::MaxStreamSize)
        throw std::length_error("the save would take " + std::to_string(bytes.size()) +
                                " bytes, more than a save file may");
    return bytes;
}

std::string NrbfWriter::Write(const GameSave& container, std::string_view libraryName) {
    std::string out;
    Write(container, out, libraryName);
    return out;
}
