#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/GameSave.h"
#include "game/state/NrbfIdIndex.h"

// Reads a save container from an MS-NRBF stream, tolerant the way the platform's reader is: members
// matched by name in any order, missing members left at the record's defaults, unknown members
// skipped, forward references, the short ClassWithId form and the three kinds of null runs.
//
// The file is untrusted. The reader creates only the game's own objects (the container, its list and
// its records), whatever classes the stream names; every count is checked against the bytes that are
// left before anything is sized from it; nested records stop at MaxDepth; every object id must be
// unique and every reference must land on an object of the stream; the work grows linearly with the
// file. Records are built only for the list's entries, from their stored bytes, after the rest of the
// stream's bookkeeping has been dropped, which keeps the memory used to a small multiple of the file.
// Anything else is an UnreadableSaveError saying what is wrong and where.
class NrbfReader {
public:
    static std::unique_ptr<GameSave> Read(std::string_view bytes);

    static constexpr int MaxDepth = 12;

    // The largest stream read, and the most language text the records read from one may hold
    // between them (each record that names a shared text holds a copy of it, so a text named by
    // thousands of records would otherwise take thousands of times its size). A stream whose
    // container, written back, would be larger than MaxStreamSize is refused as well: the writer
    // keeps to the same limits, so whatever the game reads it can write and whatever it writes it
    // reads again.
    static constexpr std::size_t MaxStreamSize = 16u << 20;
    static constexpr uint64_t MaxRecordTextBytes = 32u << 20;

private:
    enum class ObjectKind : uint8_t { Text, Instance, Array, OtherArray };
    enum class ClassKind : uint8_t { Other, Container, List, Record };

    struct Member {
        uint32_t nameOffset;
        uint32_t nameLength;
        uint8_t binaryType;
        uint8_t primitiveType; // for primitive members and primitive arrays
        int8_t field;          // record member: index in SaveFields(), else -1
    };
    struct ClassInfo {
        uint32_t nameOffset;
        uint32_t nameLength;
        uint32_t firstMember;
        uint32_t memberCount;
        uint32_t descriptionEnd; // where the member values of the describing record start
        ClassKind kind;
        int32_t savesMember = -1;
        int32_t itemsMember = -1;
        int32_t sizeMember = -1;
        int32_t versionMember = -1;
    };
    // What the reader keeps of one object of the stream, by kind:
    //   Text: a, b = offset and length of its bytes.
    //   Instance of the container: c = id of its list (0 for none), a = 1 when the member is not an object.
    //   Instance of a list: c = id of its storage, a = its size, b = its change counter.
    //   Instance of a record: a = where its member values start, c = id of its language text (0 for none).
    //   Array of objects: a, b = index + 1 of its first and last slot in `slots`, c = its length.
    struct Object {
        ObjectKind kind;
        bool listed = false;
        uint32_t classIndex = 0;
        uint32_t a = 0;
        uint32_t b = 0;
        int32_t c = 0;
    };
    struct Slot {
        uint32_t index;
        int32_t id;    // 0: a value that is not an object
        uint32_t next; // index + 1 of the array's next slot, 0 at the end
    };
    struct Value {
        enum class Kind : uint8_t { Primitive, Null, Object } kind;
        uint8_t primitiveType = 0;
        uint64_t bits = 0;
        int32_t id = 0;
    };
    struct StoredRecord {
        uint32_t valuesOffset;
        uint32_t classIndex;
        uint32_t langOffset;
        int64_t langLength; // -1: no text
    };

    explicit NrbfReader(std::string_view bytes) : in(bytes) {}

    std::unique_ptr<GameSave> ReadContainer();
    std::vector<StoredRecord> ListedRecords(int32_t rootId, int32_t& capacity, int32_t& version);
    std::unique_ptr<Save> BuildRecord(const StoredRecord& stored);

    [[noreturn]] void Fail(const std::string& what) const;
    void Need(uint64_t count) const;
    uint8_t Byte();
    int32_t Int32();
    int32_t Count(uint64_t minBytesEach);
    std::string_view Text();
    uint64_t Primitive(uint8_t type);
    void CheckPrimitiveType(uint8_t type) const;
    std::string Printable(std::string_view name) const;

    void ReadLibrary();
    int32_t NewObjectId();
    int32_t ReadText();
    int32_t ReadClass(uint8_t recordType, int depth);
    uint32_t ReadClassDescription(int32_t objectId, bool system);
    void ReadMemberType(Member& member);
    int32_t ReadArray(uint8_t recordType, int depth);
    void ReadElements(int64_t length, uint8_t binaryType, uint8_t primitiveType, int depth, Object* slotsOf);
    Value ReadRecordValue(int depth);
    Value ReadMemberValue(const Member& member, int depth);
    Object& ObjectAt(int32_t id);

    std::string_view in;
    std::size_t pos = 0;
    bool firstPass = true;

    std::deque<ClassInfo> classes;
    std::deque<Member> members;
    NrbfIdIndex classIds; // object id of a describing record -> its class
    std::deque<Object> objects;
    NrbfIdIndex objectIds;
    NrbfIdIndex libraries;
    std::deque<Slot> slots;
    std::deque<int32_t> references;
};
