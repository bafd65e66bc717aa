/*
 * Turns a serialized object stream into a GameSave in two passes over the same bytes. The first
 * walks the stream to its end, checks its structure and keeps small index entries for classes,
 * members, objects and array slots, with offsets in place of copied text. ListedRecords then
 * follows the root object to its list, the list to its array and the array to the records. The
 * second pass returns to each record's offset, where BuildRecord decodes the values. All readers
 * share the cursor `pos`, and `firstPass` decides whether they register what they meet. Input that
 * cannot be used ends in an UnreadableSaveError.
 */
#include "game/state/NrbfReader.h"

#include <bitset>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "game/state/NrbfCodes.h"
#include "game/state/NrbfWriter.h"
#include "game/state/SaveFields.h"
#include "game/state/UnreadableSaveError.h"

namespace {

using namespace nrbf;

// Fixed size of a primitive type, 0 for the variable-length ones (Char, Decimal).
int PrimitiveSize(uint8_t type) {
    // A code without a case also gives 0, so a caller cannot take 0 to mean Char or Decimal until
    // CheckPrimitiveType has passed the code.
    switch (type) {
    case 1:
    case 2:
    case 10:
        return 1; // Boolean, Byte, SByte
    case 7:
    case 14:
        return 2; // Int16, UInt16
    case 8:
    case 11:
    case 15:
        return 4; // Int32, Single, UInt32
    case 6:
    case 9:
    case 12:
    case 13:
    case 16:
        return 8; // Double, Int64, TimeSpan, DateTime, UInt64
    default:
        return 0;
    }
}

// Names record types that get their own "not supported" message when met where a value or object
// belongs. For the rest the null result makes the caller report the bare number.
constexpr const char* RecordName(uint8_t type) {
    switch (type) {
    case SystemClassWithMembers:
        return "SystemClassWithMembers";
    case ClassWithMembers:
        return "ClassWithMembers";
    case 21:
        return "MethodCall";
    case 22:
        return "MethodReturn";
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<GameSave> NrbfReader::Read(std::string_view bytes) {
    // Offsets and lengths are stored as uint32_t throughout, so MaxStreamSize has to stay below 4
    // GiB.
    if (bytes.size() > MaxStreamSize) {
        throw UnreadableSaveError("save file: too large to be a save file");
    }
    if (bytes.empty()) {
        throw UnreadableSaveError("save file: empty");
    }
    NrbfReader reader(bytes);
    return reader.ReadContainer();
}

// Throws on every call, and callers rely on that: they go on without a return. The message quotes
// `pos`, which is why some callers move it before failing.
void NrbfReader::Fail(const std::string& what) const {
    throw UnreadableSaveError("save file: " + what + " (at byte " + std::to_string(pos) + ")");
}

void NrbfReader::Need(uint64_t count) const {
    // Compares with what is left instead of adding to `pos`, so a huge count cannot wrap around.
    // This relies on `pos` never passing the end of the input, which is why each reader calls
    // Need, or makes an equal check, before it advances.
    if (count > in.size() - pos) Fail("the file ends early");
}

uint8_t NrbfReader::Byte() {
    Need(1);
    return static_cast<uint8_t>(in[pos++]);
}

int32_t NrbfReader::Int32() {
    Need(4);
    // The lowest byte comes first in the file, so the loop starts from the last: 2C 01 00 00 gives
    // 0x0000012C, which is 300.
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(in[pos + static_cast<std::size_t>(i)]);
    pos += 4;
    return static_cast<int32_t>(v);
}

// A count of items that each take at least minBytesEach bytes of what follows: checked against the
// rest of the file before anything is sized or looped from it.
int32_t NrbfReader::Count(uint64_t minBytesEach) {
    const int32_t n = Int32();
    if (n < 0) Fail("negative count " + std::to_string(n));
    // With 2 bytes each, a count of 1000 needs 2000 bytes to be left. The product is taken in 64
    // bits, so a large count cannot wrap to a small one.
    if (static_cast<uint64_t>(n) * minBytesEach > in.size() - pos)
        Fail("a count of " + std::to_string(n) + " is more than the file holds");
    return n;
}

std::string_view NrbfReader::Text() {
    // The length comes in groups of seven bits, lowest first, with the top bit of a byte saying
    // that another follows: AC 02 is 44 + (2 << 7) = 300. The view returned points into the input,
    // and callers depend on that to turn it into an offset.
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        if (shift > 28) Fail("text length is not a valid variable-length integer");
        const uint8_t b = Byte();
        // The fifth byte may add only bits 28 to 30, so a length stays below 2^31. The mask covers
        // the continuation bit too, so a sixth byte is not accepted.
        if (shift == 28 && (b & 0xF8) != 0) Fail("text length is out of range");
        length |= static_cast<uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) break;
    }
    Need(length);
    std::string_view text = in.substr(pos, length);
    pos += length;
    return text;
}

void NrbfReader::CheckPrimitiveType(uint8_t type) const {
    // A size of 0 alone does not condemn a type, since Char and Decimal have no fixed size but are
    // still read by Primitive.
    if (PrimitiveSize(type) == 0 && type != PrimitiveChar && type != PrimitiveDecimal) {
        Fail("primitive type " + std::to_string(type) + " is not one a value can have");
    }
}

uint64_t NrbfReader::Primitive(uint8_t type) {
    // The record's own members first: they are nearly every value of a save file.
    if (type == PrimitiveBoolean && pos < in.size()) return static_cast<uint8_t>(in[pos++]);
    // With fewer than four bytes left this falls through to the general path, whose Need reports
    // the early end.
    if ((type == PrimitiveInt32 || type == PrimitiveSingle) && in.size() - pos >= 4) {
        const auto b = [&](std::size_t k) {
            return static_cast<uint32_t>(static_cast<uint8_t>(in[pos + k]));
        };
        const uint32_t v = b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
        pos += 4;
        return v;
    }
    CheckPrimitiveType(type);
    // A decimal is stored as text. It is only stepped over, as no field of the record has that
    // type, and the 0 returned is not its value.
    if (type == PrimitiveDecimal) {
        Text();
        return 0;
    }
    if (type == PrimitiveChar) {
        const uint8_t lead = Byte();
        const int more = lead < 0x80                   ? 0
                         : lead >= 0xF0 && lead < 0xF8 ? 3
                         : lead >= 0xE0                ? 2
                         : lead >= 0xC0                ? 1
                                                       : -1;
        if (more < 0) Fail("a character is not valid UTF-8");
        Need(static_cast<uint64_t>(more));
        pos += static_cast<std::size_t>(more);
        return lead;
    }
    const int size = PrimitiveSize(type);
    Need(static_cast<uint64_t>(size));
    // The bytes are gathered as an unsigned pattern, lowest byte first in the file. Giving the
    // pattern a sign or a floating-point meaning is left to BuildRecord.
    uint64_t bits = 0;
    for (int i = size - 1; i >= 0; --i)
        bits = (bits << 8) | static_cast<uint8_t>(in[pos + static_cast<std::size_t>(i)]);
    pos += static_cast<std::size_t>(size);
    return bits;
}

std::string NrbfReader::Printable(std::string_view name) const {
    // Names come from the file, so control and non-ASCII bytes become '?' before they reach a
    // message. A name of 75 characters is cut to 60 and gets "..." after it.
    std::string out;
    for (char c : name.substr(0, 60))
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (name.size() > 60) out += "...";
    return out;
}

void NrbfReader::ReadLibrary() {
    // The library's name is skipped. Its id is kept only so that class descriptions can be checked
    // against it; the 0 stored with it carries nothing. The second pass can meet the same record
    // again inside a record's values, hence the firstPass test.
    const int32_t id = Int32();
    Text();
    if (firstPass && !libraries.Insert(id, 0)) Fail("library id " + std::to_string(id) + " is used twice");
}

int32_t NrbfReader::NewObjectId() {
    const int32_t id = Int32();
    // 0 is kept free because it means "no object" wherever an id is stored: in values, in array
    // slots and in the link from a list to its storage.
    if (id == 0) Fail("object id 0");
    return id;
}

NrbfReader::Object& NrbfReader::ObjectAt(int32_t id) {
    // Has no check of its own, so the id must be registered already. Ids read in place are, and
    // ReadContainer checks all references before ListedRecords runs.
    return objects[objectIds.Find(id)];
}

int32_t NrbfReader::ReadText() {
    const int32_t id = NewObjectId();
    const std::string_view text = Text();
    if (firstPass) {
        if (!objectIds.Insert(id, static_cast<uint32_t>(objects.size())))
            Fail("object id " + std::to_string(id) + " is used twice");
        // `pos` is already past the text, so its start is found by going back over its size. Only
        // offset and length are kept; BuildRecord copies the characters later, for listed records.
        objects.push_back({ObjectKind::Text, false, 0, static_cast<uint32_t>(pos - text.size()),
                           static_cast<uint32_t>(text.size()), 0});
    }
    return id;
}

void NrbfReader::ReadMemberType(Member& member) {
    // What follows the type byte depends on the type, and nothing in the stream gives its length.
    // Reading too much or too little here would shift everything after it. ReadArray uses this for
    // its element type too, so it also runs in the second pass.
    switch (member.binaryType) {
    case TypePrimitive:
    case TypePrimitiveArray:
        member.primitiveType = Byte();
        CheckPrimitiveType(member.primitiveType);
        break;
    case TypeSystemClass:
        Text();
        break;
    case TypeClass: {
        Text();
        const int32_t library = Int32();
        if (firstPass && libraries.Find(library) == NrbfIdIndex::NotFound) {
            Fail("library " + std::to_string(library) + " was not declared");
        }
        break;
    }
    default:
        break;
    }
}

// Reads the description of a class from its name to its library id and notes what the game makes of
// it. Returns the class's index.
uint32_t NrbfReader::ReadClassDescription(int32_t objectId, bool system) {
    // Runs in the first pass only. The description is stored as all names, then all type bytes,
    // then all extra type data, which is why the members are gone through in separate loops.
    const std::string_view name = Text();
    const int32_t count = Count(2); // each member has at least a name length and a type
    // Text returns views into the input, so subtracting its start gives an offset. The members of
    // a class form one run beginning at firstMember; that holds because nothing else is added to
    // `members` before the description is complete.
    ClassInfo info{static_cast<uint32_t>(name.data() - in.data()),
                   static_cast<uint32_t>(name.size()),
                   static_cast<uint32_t>(members.size()),
                   static_cast<uint32_t>(count),
                   0,
                   ClassKind::Other};
    if (name == "GameSave") info.kind = ClassKind::Container;
    if (name == "Save") info.kind = ClassKind::Record;

    for (int32_t i = 0; i < count; ++i) {
        const std::string_view member = Text();
        members.push_back({static_cast<uint32_t>(member.data() - in.data()),
                           static_cast<uint32_t>(member.size()), 0, 0, -1});
    }
    // Taken only after the last push_back, since growing the container invalidates iterators.
    const auto first = members.begin() + static_cast<std::ptrdiff_t>(info.firstMember);
    for (auto m = first; m != members.end(); ++m) {
        const uint8_t type = Byte();
        if (type > TypePrimitiveArray)
            Fail("binary type " + std::to_string(type) + " is not one a member can have");
        m->binaryType = type;
    }
    for (auto m = first; m != members.end(); ++m)
        ReadMemberType(*m);
    // The classes called system classes by the format carry no library id. Reading one for them
    // would eat the first four bytes of the values.
    if (!system) {
        const int32_t library = Int32();
        if (libraries.Find(library) == NrbfIdIndex::NotFound)
            Fail("library " + std::to_string(library) + " was not declared");
    }

    std::bitset<SaveFieldCount> seen;
    int lastField = -1;
    int32_t i = 0;
    for (auto it = first; it != members.end(); ++it, ++i) {
        Member& m = *it;
        const std::string_view memberName = in.substr(m.nameOffset, m.nameLength);
        const bool primitive = m.binaryType == TypePrimitive;
        if (info.kind == ClassKind::Record) {
            // Streams of every release list the members in declared order, so the next field is
            // tried before the name is looked up.
            const std::size_t guess = static_cast<std::size_t>(lastField + 1);
            // The search resumes from the last field matched. If the file lacks field 2, the guess
            // of 2 fails after field 1, the lookup finds 3, and the next guess is 4.
            const int field = guess < SaveFieldCount && SaveFields()[guess].name == memberName
                                  ? static_cast<int>(guess)
                                  : FindSaveField(memberName);
            if (field < 0) continue; // a member this release does not have is skipped
            lastField = field;
            if (seen[static_cast<std::size_t>(field)])
                Fail("the record class lists " + Printable(memberName) + " twice");
            seen.set(static_cast<std::size_t>(field));
            const SaveField& f = SaveFields()[static_cast<std::size_t>(field)];
            // A member declared as a plain object may fit any field, because its value then states
            // its own type. Whether that type is right is checked when the value is read.
            bool fits = m.binaryType == TypeObject;
            switch (f.kind) {
            case SaveFieldKind::Int32:
                fits = fits || (primitive && m.primitiveType == PrimitiveInt32);
                break;
            case SaveFieldKind::Boolean:
                fits = fits || (primitive && m.primitiveType == PrimitiveBoolean);
                break;
            case SaveFieldKind::Single:
                fits = fits || (primitive && m.primitiveType == PrimitiveSingle);
                break;
            case SaveFieldKind::Text:
                fits = fits || m.binaryType == TypeString;
                break;
            }
            if (!fits)
                Fail("record member " + Printable(memberName) + " is stored with a type it cannot have");
            // The index is narrowed to int8_t, with -1 for a member that is skipped, so
            // SaveFieldCount may not grow past 128.
            m.field = static_cast<int8_t>(field);
        } else {
            // Positions of the container's and the list's members are noted for every class that
            // is not a record; ReadClass uses them according to the kind the class ends up with.
            if (memberName == "saves" && !primitive) info.savesMember = i;
            if (memberName == "_items" && !primitive) info.itemsMember = i;
            if (memberName == "_size" && primitive && m.primitiveType == PrimitiveInt32) info.sizeMember = i;
            if (memberName == "_version" && primitive && m.primitiveType == PrimitiveInt32)
                info.versionMember = i;
        }
    }
    // The list's class name is not compared: any class with the list's three members serves.
    if (info.kind == ClassKind::Other && info.itemsMember >= 0 && info.sizeMember >= 0 &&
        info.versionMember >= 0) {
        info.kind = ClassKind::List;
    }
    // This is where the first instance's values begin. The second pass jumps straight here if it
    // meets the description again.
    info.descriptionEnd = static_cast<uint32_t>(pos);
    const auto index = static_cast<uint32_t>(classes.size());
    classes.push_back(info);
    // A class is known by the id of the object that brought its description, and this is the id a
    // later ClassWithId names.
    if (!classIds.Insert(objectId, index)) Fail("object id " + std::to_string(objectId) + " is used twice");
    return index;
}

int32_t NrbfReader::ReadClass(uint8_t recordType, int depth) {
    // ReadClass, ReadArray and ReadRecordValue call one another, so this limit is what bounds the
    // stack a nested file can use.
    if (depth > MaxDepth) Fail("objects are nested too deeply");
    const int32_t id = NewObjectId();
    uint32_t classIndex = 0;
    if (recordType == ClassWithId) {
        const int32_t metadataId = Int32();
        classIndex = classIds.Find(metadataId);
        if (classIndex == NrbfIdIndex::NotFound)
            Fail("ClassWithId refers to object " + std::to_string(metadataId) +
                 ", which has no class description");
    } else if (firstPass) {
        classIndex = ReadClassDescription(id, recordType == SystemClassWithMembersAndTypes);
    } else {
        // Second reading of a record's bytes: its description is known by now.
        classIndex = classIds.Find(id);
        // Jumping over the description, not parsing it again, avoids adding its members twice and
        // failing on an id that is already in classIds.
        pos = classes[classIndex].descriptionEnd;
    }

    // Stays null in the second pass, when values are only stepped over to reach the record's next
    // member.
    Object* object = nullptr;
    if (firstPass) {
        if (!objectIds.Insert(id, static_cast<uint32_t>(objects.size())))
            Fail("object id " + std::to_string(id) + " is used twice");
        objects.push_back({ObjectKind::Instance, false, classIndex, 0, 0, 0});
        // Kept while nested objects are appended. That works because `objects` is a deque, whose
        // elements stay in place when it grows at the end.
        object = &objects.back();
    }
    // This reference, like the one to the member below, is used after nested values may have added
    // classes and members. Both containers must therefore keep their elements in place as they
    // grow.
    const ClassInfo& info = classes[classIndex];
    // For a record the offset of its first value is kept, so that BuildRecord can come back to it.
    if (object != nullptr && info.kind == ClassKind::Record) object->a = static_cast<uint32_t>(pos);
    // Members of no interest are read as well, since the only way to find the next value is to
    // decode this one.
    for (uint32_t i = 0; i < info.memberCount; ++i) {
        const Member& member = members[info.firstMember + i];
        const Value value = ReadMemberValue(member, depth);
        if (object == nullptr) continue;
        const auto index = static_cast<int32_t>(i);
        switch (info.kind) {
        case ClassKind::Container:
            if (index == info.savesMember) {
                // A null list leaves 0 here, and a primitive in its place sets the mark on the
                // next line. ListedRecords turns down both.
                object->c = value.kind == Value::Kind::Object ? value.id : 0;
                object->a = value.kind == Value::Kind::Primitive ? 1 : 0;
            }
            break;
        case ClassKind::List:
            if (index == info.itemsMember) object->c = value.kind == Value::Kind::Object ? value.id : 0;
            // sizeMember and versionMember are set only for members declared Int32, so the value
            // is known to fit 32 bits.
            if (index == info.sizeMember) object->a = static_cast<uint32_t>(value.bits);
            if (index == info.versionMember) object->b = static_cast<uint32_t>(value.bits);
            break;
        case ClassKind::Record:
            if (member.field >= 0 &&
                SaveFields()[static_cast<std::size_t>(member.field)].kind == SaveFieldKind::Text) {
                // Can happen when the member is declared as a plain object and holds a typed
                // primitive. A null is accepted and recorded as no text.
                if (value.kind == Value::Kind::Primitive) Fail("record member lang is not a text");
                object->c = value.kind == Value::Kind::Object ? value.id : 0;
            }
            break;
        case ClassKind::Other:
            break;
        }
    }
    return id;
}

int32_t NrbfReader::ReadArray(uint8_t recordType, int depth) {
    if (depth > MaxDepth) Fail("objects are nested too deeply");
    const int32_t id = NewObjectId();
    int64_t length = 0;
    uint8_t elementType = TypeObject;
    uint8_t primitiveType = 0;
    bool single = true;
    switch (recordType) {
    case BinaryArray: {
        const uint8_t shape = Byte();
        if (shape > 5) Fail("array type " + std::to_string(shape) + " is not one the format has");
        // Each dimension has a four-byte length, which lets Count reject an impossible rank before
        // the loop.
        const int32_t rank = Count(4);
        if (rank < 1 || rank > 32) Fail("array rank " + std::to_string(rank));
        length = 1;
        for (int32_t i = 0; i < rank; ++i) {
            const int32_t n = Int32();
            if (n < 0) Fail("negative array length");
            // Testing after each factor keeps the 64-bit product from overflowing: 70000 by 70000
            // makes 4,900,000,000, above the limit of 2,147,483,647, and stops here.
            length *= n;
            if (length > std::numeric_limits<int32_t>::max()) Fail("array is larger than any array can be");
        }
        if (shape >= 3) { // lower bounds, which the game has no use for
            Need(static_cast<uint64_t>(rank) * 4);
            pos += static_cast<std::size_t>(rank) * 4;
        }
        // One dimension with a lower bound still counts as single, because slots are numbered from
        // 0 here whatever the bound was.
        single = shape == 0 || shape == 3;
        single = single && rank == 1;
        elementType = Byte();
        if (elementType > TypePrimitiveArray)
            Fail("binary type " + std::to_string(elementType) + " is not one an element can have");
        // A throwaway member lets ReadMemberType read the element's type data, which has the same
        // layout as a class member's.
        Member m{0, 0, elementType, 0, -1};
        ReadMemberType(m);
        primitiveType = m.primitiveType;
        break;
    }
    case ArraySinglePrimitive:
        length = Int32();
        primitiveType = Byte();
        CheckPrimitiveType(primitiveType);
        elementType = TypePrimitive;
        break;
    case ArraySingleObject:
        length = Int32();
        break;
    case ArraySingleString:
        length = Int32();
        elementType = TypeString;
        break;
    default:
        break;
    }
    if (length < 0) Fail("negative array length");

    Object* object = nullptr;
    if (firstPass) {
        if (!objectIds.Insert(id, static_cast<uint32_t>(objects.size())))
            Fail("object id " + std::to_string(id) + " is used twice");
        // Only a one-dimensional array of non-primitive elements can be the list's storage, so the
        // slots of other arrays are not recorded.
        const bool ofObjects = elementType != TypePrimitive && single;
        objects.push_back({ofObjects ? ObjectKind::Array : ObjectKind::OtherArray, false, 0, 0, 0,
                           static_cast<int32_t>(length)});
        if (ofObjects) object = &objects.back();
    }
    ReadElements(length, elementType, primitiveType, depth, object);
    return id;
}

void NrbfReader::ReadElements(int64_t length, uint8_t binaryType, uint8_t primitiveType, int depth,
                              Object* slotsOf) {
    if (binaryType == TypePrimitive) {
        // Elements of fixed size are passed in one step: 1000 Int32 values move `pos` by 4000
        // bytes once Need has found them.
        const int size = PrimitiveSize(primitiveType);
        if (size > 0) {
            Need(static_cast<uint64_t>(length) * static_cast<uint64_t>(size));
            pos += static_cast<std::size_t>(length) * static_cast<std::size_t>(size);
            return;
        }
        Need(static_cast<uint64_t>(length)); // at least a byte each
        for (int64_t i = 0; i < length; ++i)
            Primitive(primitiveType);
        return;
    }
    // The length is not compared with the bytes left, because a few bytes can stand for many empty
    // slots.
    int64_t index = 0;
    while (index < length) {
        // The type is only looked at here, since ReadRecordValue reads that byte itself. Runs of
        // empty slots are taken in this loop because they cover several indexes: 3 records in an
        // array of 16 can be followed by one run of 13.
        Need(1);
        const auto type = static_cast<uint8_t>(in[pos]);
        if (type == ObjectNullMultiple256 || type == ObjectNullMultiple) {
            ++pos;
            const int64_t n = type == ObjectNullMultiple256 ? Byte() : Int32();
            if (n > length - index)
                Fail("a run of " + std::to_string(n) + " empty slots does not fit its array");
            index += n;
            continue;
        }
        const Value value = ReadRecordValue(depth);
        // A null leaves no slot, so it shows up later as a gap in the indexes. A primitive gets a
        // slot with id 0, which ListedRecords refuses if it lies within the list's size.
        if (slotsOf != nullptr && value.kind != Value::Kind::Null) {
            // Elements that are objects themselves add their own slots meanwhile, so each array's
            // slots form a chain rather than a run.
            slots.push_back(
                {static_cast<uint32_t>(index), value.kind == Value::Kind::Object ? value.id : 0, 0});
            // Links are index + 1, so that 0 can mean none. If the array's first value lands in
            // slots[4], head and tail become 5; if its next lands in slots[9], slots[4].next
            // becomes 10 and so does the tail.
            const auto added = static_cast<uint32_t>(slots.size());
            if (slotsOf->b != 0) {
                slots[slotsOf->b - 1].next = added;
            } else {
                slotsOf->a = added;
            }
            slotsOf->b = added;
        }
        ++index;
    }
}

NrbfReader::Value NrbfReader::ReadRecordValue(int depth) {
    // Loops because a library declaration may stand in front of the value it belongs to; it is
    // registered and the next record is tried.
    for (;;) {
        const uint8_t type = Byte();
        switch (type) {
        case BinaryLibrary:
            ReadLibrary();
            continue;
        case MemberReference: {
            // The object referred to may come later in the stream, so the id is only noted here
            // and checked once the whole stream has been read.
            const int32_t id = Int32();
            if (firstPass) references.push_back(id);
            return {Value::Kind::Object, 0, 0, id};
        }
        case ObjectNull:
            return {Value::Kind::Null};
        case BinaryObjectString:
            return {Value::Kind::Object, 0, 0, ReadText()};
        case MemberPrimitiveTyped: {
            const uint8_t primitive = Byte();
            const uint64_t bits = Primitive(primitive);
            return {Value::Kind::Primitive, primitive, bits, 0};
        }
        case ClassWithId:
        case SystemClassWithMembersAndTypes:
        case ClassWithMembersAndTypes:
            return {Value::Kind::Object, 0, 0, ReadClass(type, depth + 1)};
        case BinaryArray:
        case ArraySinglePrimitive:
        case ArraySingleObject:
        case ArraySingleString:
            return {Value::Kind::Object, 0, 0, ReadArray(type, depth + 1)};
        default:
            // Steps back so that the message gives the position of the type byte itself.
            --pos;
            if (const char* name = RecordName(type)) Fail(std::string(name) + " records are not supported");
            Fail("record type " + std::to_string(type) + " where a value belongs");
        }
    }
}

NrbfReader::Value NrbfReader::ReadMemberValue(const Member& member, int depth) {
    // A member declared primitive is stored as bare bytes with its type known from the class.
    // Other members start with a record type byte.
    if (member.binaryType == TypePrimitive) {
        const uint64_t bits = Primitive(member.primitiveType);
        return {Value::Kind::Primitive, member.primitiveType, bits, 0};
    }
    return ReadRecordValue(depth);
}

std::unique_ptr<GameSave> NrbfReader::ReadContainer() {
    if (Byte() != SerializedStreamHeader) {
        pos = 0;
        Fail("not a serialized stream (no stream header)");
    }
    // The root may be any object in the stream, so its id is kept until everything has been read.
    const int32_t rootId = Int32();
    Int32(); // header id
    const int32_t major = Int32();
    const int32_t minor = Int32();
    if (major != 1 || minor != 0)
        Fail("stream version " + std::to_string(major) + "." + std::to_string(minor));

    // Only MessageEnd leaves the loop. A file cut off before it fails in Byte, and whatever
    // follows it is not looked at.
    for (bool end = false; !end;) {
        const uint8_t type = Byte();
        switch (type) {
        case MessageEnd:
            end = true;
            break;
        case BinaryLibrary:
            ReadLibrary();
            break;
        case BinaryObjectString:
            ReadText();
            break;
        case ClassWithId:
        case SystemClassWithMembersAndTypes:
        case ClassWithMembersAndTypes:
            ReadClass(type, 0);
            break;
        case BinaryArray:
        case ArraySinglePrimitive:
        case ArraySingleObject:
        case ArraySingleString:
            ReadArray(type, 0);
            break;
        default:
            --pos;
            if (const char* name = RecordName(type)) Fail(std::string(name) + " records are not supported");
            Fail("record type " + std::to_string(type) + " where an object belongs");
        }
    }

    // Done after the walk, because references may point forward. ListedRecords follows ids through
    // ObjectAt on the strength of this check.
    for (int32_t id : references) {
        if (objectIds.Find(id) == NrbfIdIndex::NotFound)
            Fail("a reference to object " + std::to_string(id) + ", which the stream does not hold");
    }
    int32_t capacity = 0;
    int32_t version = 0;
    const std::vector<StoredRecord> stored = ListedRecords(rootId, capacity, version);

    // Records that name one text object keep naming one, so that writing them back stores it once.
    uint64_t textBytes = 0;
    std::vector<std::size_t> sharedWith(stored.size());
    std::unordered_map<uint32_t, std::size_t> firstNaming;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        sharedWith[i] = i;
        if (stored[i].langLength < 0) continue;
        // A shared text counts once for each record naming it, because BuildRecord makes a copy
        // each time: 1000 records naming one text of 1 MB count as 1000 MB.
        textBytes += static_cast<uint64_t>(stored[i].langLength);
        // The first record to name a text offset stands for the rest. With texts at offsets 40, 90
        // and 40, the result is 0, 1, 0. A record without a text keeps its own index.
        sharedWith[i] = firstNaming.try_emplace(stored[i].langOffset, i).first->second;
    }
    if (textBytes > MaxRecordTextBytes)
        Fail("the records name " + std::to_string(textBytes) +
             " bytes of language text between them, more than " + std::to_string(MaxRecordTextBytes));

    // Only the records' bytes are needed from here on.
    std::deque<Object>().swap(objects);
    objectIds.Clear();
    libraries.Clear();
    std::deque<Slot>().swap(slots);
    std::deque<int32_t>().swap(references);

    // Must be set before any record is built: the readers would otherwise register nested objects
    // again. The class tables were kept above because BuildRecord and nested ClassWithId records
    // still need them.
    firstPass = false;
    std::vector<std::unique_ptr<Save>> records;
    records.reserve(stored.size());
    for (const StoredRecord& record : stored)
        records.push_back(BuildRecord(record));
    auto container = std::make_unique<GameSave>();
    container->saves.Restore(std::move(records), capacity, version, std::move(sharedWith));
    // Records stored with few members are written back with all of them: a file the game could not
    // write again would fail every save from now on.
    if (const std::size_t size = NrbfWriter::Size(*container); size > MaxStreamSize)
        Fail("written back, the save would take " + std::to_string(size) +
             " bytes, more than a save file may");
    return container;
}

std::vector<NrbfReader::StoredRecord> NrbfReader::ListedRecords(int32_t rootId, int32_t& capacity,
                                                                int32_t& version) {
    // The failures below concern how objects are connected, not a particular byte, so they are all
    // reported at the end of the file.
    pos = in.size();
    const uint32_t rootIndex = objectIds.Find(rootId);
    if (rootIndex == NrbfIdIndex::NotFound)
        Fail("the root object " + std::to_string(rootId) + " is not in the stream");
    const Object& root = objects[rootIndex];
    if (root.kind != ObjectKind::Instance || classes[root.classIndex].kind != ClassKind::Container) {
        std::string what = root.kind == ObjectKind::Text       ? "a text"
                           : root.kind == ObjectKind::Instance ? ""
                                                               : "an array";
        if (root.kind == ObjectKind::Instance) {
            const ClassInfo& c = classes[root.classIndex];
            what = "an object of class " + Printable(in.substr(c.nameOffset, c.nameLength));
        }
        Fail("the file holds " + what + ", not a save container");
    }
    // Covers a primitive, a null and a container class without a usable "saves" member, which
    // leaves the id at 0.
    if (root.a != 0 || root.c == 0) Fail("the save container has no list");
    const Object& list = ObjectAt(root.c);
    if (list.kind != ObjectKind::Instance || classes[list.classIndex].kind != ClassKind::List)
        Fail("the save container's saves member is not a list");
    if (list.c == 0) Fail("the list has no storage");
    const Object& items = ObjectAt(list.c);
    if (items.kind != ObjectKind::Array) Fail("the list's storage is not an array of objects");
    const auto size = static_cast<int32_t>(list.a);
    // The list's own count is checked against its array, so capacity is at least the number of
    // records.
    if (size < 0 || size > items.c)
        Fail("the list holds " + std::to_string(size) + " records in an array of " + std::to_string(items.c));
    capacity = items.c;
    version = static_cast<int32_t>(list.b);

    std::vector<StoredRecord> stored;
    // Not reserved from size: that number comes from the file, the slots are what it really holds.
    for (uint32_t next = items.a; next != 0; next = slots[next - 1].next) {
        const Slot& slot = slots[next - 1];
        // Slots past the list's size are ignored, whatever they hold.
        if (slot.index >= static_cast<uint32_t>(size)) break;
        // Nulls left no slot, so a gap appears as a jump in the index: with slots 0 and 2, the
        // second is met when one record is stored, and record 1 is reported missing.
        if (slot.index != stored.size())
            Fail("the list has an empty slot where record " + std::to_string(stored.size()) + " belongs");
        if (slot.id == 0) Fail("the list holds a value that is not a record");
        Object& record = ObjectAt(slot.id);
        if (record.kind != ObjectKind::Instance || classes[record.classIndex].kind != ClassKind::Record)
            Fail("the list holds an object that is not a record");
        // One record in two places would be built as two separate ones, so it is refused.
        if (record.listed) Fail("the list holds the same record twice");
        record.listed = true;
        // A length of -1 marks a record that names no text, which differs from naming an empty
        // one.
        StoredRecord s{record.a, record.classIndex, 0, -1};
        if (record.c != 0) {
            const Object& text = ObjectAt(record.c);
            if (text.kind != ObjectKind::Text) Fail("a record's lang is not a text");
            s.langOffset = text.a;
            s.langLength = text.b;
        }
        stored.push_back(s);
    }
    // Catches gaps at the end, which the loop cannot see: a size of 3 with only slots 0 and 1
    // filled stops here.
    if (stored.size() != static_cast<std::size_t>(size))
        Fail("the list has an empty slot where record " + std::to_string(stored.size()) + " belongs");
    return stored;
}

std::unique_ptr<Save> NrbfReader::BuildRecord(const StoredRecord& stored) {
    // The defaults are applied before any value is read. A value from the file then replaces them,
    // and a field the stored class does not list keeps them.
    auto save = std::make_unique<Save>(Save::Blank());
    const StreamingContext context;
    save->SetMoneyDefault(context);
    save->SetManaDefault(context);
    save->SetShadowsDefault(context);
    save->SetLightIntensityDefault(context);
    save->SetSoundsDefault(context);
    save->SetHearthsDefault(context);
    save->SetFramerateDefault(context);
    save->SetAutoLogInDefault(context);
    save->SetExtraCoinsDefault(context);
    save->SetNumOfShootsDefault(context);
    save->SetNumOfJumpsDefault(context);
    save->SetNumOfManaDefault(context);

    pos = stored.valuesOffset;
    const ClassInfo& info = classes[stored.classIndex];
    for (uint32_t i = 0; i < info.memberCount; ++i) {
        const Member& member = members[info.firstMember + i];
        // Decoded even for a member with no matching field, to bring `pos` to the next one.
        const Value value = ReadMemberValue(member, 0);
        if (member.field < 0) continue;
        const SaveField& field = SaveFields()[static_cast<std::size_t>(member.field)];
        // Needed although the class description was checked, because a member declared as a plain
        // object can hold a null or another type.
        const auto wants = [&](uint8_t primitive) {
            if (value.kind != Value::Kind::Primitive || value.primitiveType != primitive) {
                Fail("record member " + std::string(field.name) + " has a value of the wrong type");
            }
        };
        switch (field.kind) {
        case SaveFieldKind::Int32:
            wants(PrimitiveInt32);
            // The bit pattern is kept: FF FF FF FF becomes -1.
            save.get()->*field.asInt32 = static_cast<int32_t>(static_cast<uint32_t>(value.bits));
            break;
        case SaveFieldKind::Boolean:
            wants(PrimitiveBoolean);
            save.get()->*field.asBoolean = value.bits != 0;
            break;
        case SaveFieldKind::Single: {
            wants(PrimitiveSingle);
            const auto bits = static_cast<uint32_t>(value.bits);
            // Copies the bits unconverted, so 0x3F800000 becomes 1.0 and not the number those bits
            // spell as an integer.
            std::memcpy(&(save.get()->*field.asSingle), &bits, 4);
            break;
        }
        case SaveFieldKind::Text:
            // The value read above is just an id, and the object table is gone by now, so the text
            // is taken from the offset noted earlier. Without one, `lang` stays as it was set up.
            if (stored.langLength >= 0) {
                save->lang =
                    std::string(in.substr(stored.langOffset, static_cast<std::size_t>(stored.langLength)));
            }
            break;
        }
    }
    return save;
}
