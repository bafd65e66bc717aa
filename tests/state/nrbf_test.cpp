/*
 * Tests the binary save format in both directions. Save containers go through NrbfWriter and back
 * through NrbfReader, and are compared by field and often by byte; streams the writer would not
 * produce are put together record by record with NrbfStreamBuilder. The accepted shapes show what
 * the reader tolerates, and the refused ones must raise UnreadableSaveError with a telling
 * message. The last tests tie the two sides together: sharing of texts survives a rewrite, and
 * both keep to common size limits.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/state/NrbfReader.h"
#include "game/state/NrbfWriter.h"
#include "game/state/SaveFields.h"
#include "game/state/UnreadableSaveError.h"
#include "state/NrbfStreamBuilder.h"

namespace {

using Member = NrbfStreamBuilder::Member;

// Gives a record with numbers, a negative, a fraction, flags and a text. 2.5 is exact in binary,
// so comparing the float for equality after a round trip is sound.
Save Played() {
    Save s;
    s.money = 1234;
    s.mana = -2;
    s.shadows = false;
    s.lightIntensity = 2.5f;
    s.hearths = 7;
    s.framerate = 60;
    s.numOfJumps = 99999;
    s.firstPlay = false;
    s.lang = "cz";
    s.bone = true;
    s.goldMushroom = true;
    s.item6 = true;
    return s;
}

// Takes the records by value so that each can be moved into an object owned by the list. Capacity
// and version are whatever the Add calls leave behind, which the round-trip test relies on.
GameSave Container(std::vector<Save> records) {
    GameSave g;
    for (Save& s : records)
        g.saves.Add(std::make_unique<Save>(std::move(s)));
    return g;
}

// A container with one list of the given records, the storage array holding `length` slots.
std::string OneList(const std::vector<std::vector<Member>>& records, int32_t length = 4,
                    int32_t version = 1) {
    // Object ids must be unique within a stream: the list is 3, its storage array 4, and the
    // records count up from 5, so two records get 5 and 6. The array comes before the records it
    // refers to, which makes those references point forward. `length` should be at least the
    // number of records, or the references outnumber the slots.
    NrbfStreamBuilder b;
    b.Header().Library().Container().List(3, 4, static_cast<int32_t>(records.size()), version);
    std::vector<int32_t> refs;
    for (std::size_t i = 0; i < records.size(); ++i)
        refs.push_back(5 + static_cast<int32_t>(i));
    b.Items(4, length, refs);
    for (std::size_t i = 0; i < records.size(); ++i)
        b.Record(5 + static_cast<int32_t>(i), records[i]);
    return b.End().bytes;
}

TEST(NrbfTest, WrittenContainersReadBackFieldByField) {
    // No text at all is a state of its own, distinct from an empty text, and has to survive the
    // trip.
    Save noText;
    noText.lang.reset();
    Save utf8;
    // The literal is split because a hex escape takes every hex digit that follows; joined up, the
    // letter e would be read as part of \x8D.
    utf8.lang = "\xC4\x8D"
                "e\xC5\xA1tina"; // "čeština"
    Save nan;
    nan.lightIntensity = std::nanf("");
    const std::vector<std::vector<Save>> cases = {{},         {Save()},
                                                  {Played()}, {noText, Played(), Save()},
                                                  {utf8},     {Save(), Save(), Save(), Save(), Save()}};
    for (const auto& records : cases) {
        const GameSave written = Container(records);
        const std::string bytes = NrbfWriter::Write(written);
        const auto read = NrbfReader::Read(bytes);
        ASSERT_EQ(read->saves.Count(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (std::isnan(records[i].lightIntensity)) {
                EXPECT_TRUE(std::isnan(read->saves[i].lightIntensity));
                continue;
            }
            EXPECT_EQ(read->saves[i], records[i]) << "record " << i;
        }
        // Capacity and version are stored in the file as well; if either were lost, the byte
        // comparison below could not hold.
        EXPECT_EQ(read->saves.Capacity(), written.saves.Capacity());
        EXPECT_EQ(read->saves.Version(), written.saves.Version());
        // Written back, the same bytes.
        EXPECT_EQ(NrbfWriter::Write(*read), bytes);
    }
}

TEST(NrbfTest, LibraryNameIsWrittenAndNotComparedOnReading) {
    // The second argument replaces the library name, which appears twice in the stream: in the
    // library record and inside the list's generic class name. Both places are checked, and the
    // reader must still accept the result.
    const std::string bytes = NrbfWriter::Write(Container({Save()}), "Mossbrew.Tests");
    EXPECT_NE(bytes.find("Mossbrew.Tests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
              std::string::npos);
    EXPECT_NE(bytes.find("List`1[[Save, Mossbrew.Tests, Version=0.0.0.0"), std::string::npos);
    EXPECT_EQ(NrbfReader::Read(bytes)->saves[0], Save());
}

TEST(NrbfTest, ToleratesTheShapesOfOtherReleases) {
    // The positions used here follow the order in NewRecordMembers, so a change of that order has
    // to be carried over to the indexes 0, 14 and 18 and to the cut at 12 below.
    auto all = NrbfStreamBuilder::NewRecordMembers();
    all[0].number = 55;  // money
    all[14].text = "it"; // lang
    all[18].number = 1;  // bone

    Save expected;
    expected.money = 55;
    expected.lang = "it";
    expected.bone = true;

    // Without the optional members: they take their defaults, whatever the others hold.
    std::vector<Member> old(all.begin() + 12, all.end());
    // Dropping the first twelve members removes money at index 0 but keeps lang at 14 and bone at
    // 18, so only money falls back.
    Save fromOld = expected;
    fromOld.money = 0;
    EXPECT_EQ(NrbfReader::Read(OneList({old}))->saves[0], fromOld);

    // Members are matched by name, so the order in which a record declares them must not matter.
    std::vector<Member> reversed(all.rbegin(), all.rend());
    EXPECT_EQ(NrbfReader::Read(OneList({reversed}))->saves[0], expected);

    std::vector<Member> extra = all;
    // Unknown members have to be read past by their type, or the values after them would shift.
    // One sits in the middle and one at the end; for the text, 40 is its object id, not a value.
    extra.insert(extra.begin() + 3, {"hatSize", 'i', 12});
    extra.push_back({"hatName", 's', 40, "top hat"});
    EXPECT_EQ(NrbfReader::Read(OneList({extra}))->saves[0], expected);

    // Members the record lacks altogether start at 0, false or no text.
    const auto sparse = NrbfReader::Read(OneList({{{"bone", 'b', 1}}}));
    EXPECT_FALSE(sparse->saves[0].lang.has_value());
    EXPECT_FALSE(sparse->saves[0].firstPlay);
    EXPECT_TRUE(sparse->saves[0].bone);
    // Not every missing member ends up at zero: hearths comes back as 3.
    EXPECT_EQ(sparse->saves[0].hearths, 3);
}

TEST(NrbfTest, ResolvesReferencesForwardsAndBackwards) {
    // The second record's text refers back to the first's; the first refers forward to a text that
    // only comes at the end of the stream.
    auto first = NrbfStreamBuilder::NewRecordMembers();
    // Kind 'r' stores only a reference to an object id, here 40, where kind 's' would store the
    // text in place.
    first[14] = {"lang", 'r', 40};
    auto second = NrbfStreamBuilder::NewRecordMembers();
    second[14] = {"lang", 'r', 40};
    NrbfStreamBuilder b;
    b.Header().Library().Container().List(3, 4, 2, 2).Items(4, 2, {5, 6}).Record(5, first);
    // Record type 1 reuses a class already described: this is object 6 with the class of object 5,
    // so only values follow and no member names. Text 40 comes after both records, so the reader
    // can settle neither reference until it has gone past them.
    b.U8(1).I32(6).I32(5).Values(second).Text(40, "cz").End();
    const auto read = NrbfReader::Read(b.bytes);
    ASSERT_EQ(read->saves.Count(), 2u);
    EXPECT_EQ(read->saves[0].lang, "cz");
    EXPECT_EQ(read->saves[1].lang, "cz");
}

TEST(NrbfTest, ReadsRecordsNestedInline) {
    // The list's storage holds the record itself instead of a reference to it.
    NrbfStreamBuilder b;
    b.Header().Library().Container().List(3, 4, 1, 1);
    // Written by hand because Items stores references: array record 7 with id 4, one dimension of
    // length 1, and elements of class Save from library 2.
    b.U8(7).I32(4).U8(0).I32(1).I32(1).U8(4).Str("Save").I32(2);
    // Record 5 stands directly in the array's only slot, and the text with id 6 stands directly in
    // the record.
    b.Record(5, {{"money", 'i', 8}, {"lang", 's', 6, "it"}}).End();
    const auto read = NrbfReader::Read(b.bytes);
    EXPECT_EQ(read->saves[0].money, 8);
    EXPECT_EQ(read->saves[0].lang, "it");
}

TEST(NrbfTest, KeepsCapacityAndChangeCounterOfTheFile) {
    // One record in 300 slots with counter 17: neither number follows from the record count, so a
    // reader that worked them out afresh would be caught.
    const auto read = NrbfReader::Read(OneList({NrbfStreamBuilder::NewRecordMembers()}, 300, 17));
    EXPECT_EQ(read->saves.Capacity(), 300);
    EXPECT_EQ(read->saves.Version(), 17);
    // The second pass shows that the writer puts out the stored values too, not just that the
    // reader picks them up.
    const auto again = NrbfReader::Read(NrbfWriter::Write(*read));
    EXPECT_EQ(again->saves.Capacity(), 300);
    EXPECT_EQ(again->saves.Version(), 17);
    EXPECT_EQ(again->saves[0], Save());
}

TEST(NrbfTest, EveryCutOfAValidFileIsUnreadable) {
    const std::string bytes = NrbfWriter::Write(Container({Played(), Save()}));
    // Runs from the empty file up to one byte short of the whole. That last cut takes off only the
    // end marker, so a file whose data is complete but lacks its end is refused as well.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        EXPECT_THROW(NrbfReader::Read(bytes.substr(0, n)), UnreadableSaveError) << n;
    }
}

TEST(NrbfTest, RejectsWhatTheGameCannotUse) {
    const auto members = NrbfStreamBuilder::NewRecordMembers();
    // Each case gets a fresh builder, so ids and bytes of one stream cannot leak into another.
    const auto stream = [](auto build) {
        NrbfStreamBuilder b;
        build(b);
        return b.bytes;
    };
    // `message` is a fragment expected inside the error text. It ties each case to its own reason,
    // so a stream refused for some other fault does not count as a pass.
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"not a stream", "hello, world", "no stream header"},
        {"root is a text", stream([](auto& b) { b.Header(7).Text(7, "en").End(); }), "holds a text"},
        {"root of another class", stream([](auto& b) {
             b.Header().Library().Record(1, {{"x", 'i', 1}}, "System.Diagnostics.Process").End();
         }),
         "class System.Diagnostics.Process"},
        {"dangling reference",
         stream([&](auto& b) { b.Header().Library().Container().List(3, 4, 1, 1).Items(4, 4, {9}).End(); }),
         "object 9"},
        {"duplicate id", stream([&](auto& b) {
             b.Header()
                 .Library()
                 .Container()
                 .List(3, 4, 1, 1)
                 .Items(4, 4, {5})
                 .Record(5, members)
                 .Record(5, members)
                 .End();
         }),
         "used twice"},
        {"record listed twice", stream([&](auto& b) {
             // Both slots name record 5. The list owns its records one by one, so a single object
             // cannot fill two places.
             b.Header().Library().Container().List(3, 4, 2, 2).Items(4, 4, {5, 5}).Record(5, members).End();
         }),
         "same record twice"},
        {"size beyond the array", stream([&](auto& b) {
             // The list claims five records while its storage has four slots; the size is checked
             // against the array and not trusted on its own.
             b.Header().Library().Container().List(3, 4, 5, 1).Items(4, 4, {5}).Record(5, members).End();
         }),
         "5 records in an array of 4"},
        {"empty slot inside the size", stream([&](auto& b) {
             // The size says 2 but only the first of four slots is filled. Empty slots are fine
             // beyond the size, not within it.
             b.Header().Library().Container().List(3, 4, 2, 1).Items(4, 4, {5}).Record(5, members).End();
         }),
         "empty slot"},
        {"list entry is a text", stream([&](auto& b) {
             b.Header().Library().Container().List(3, 4, 1, 1).Items(4, 4, {5}).Text(5, "x").End();
         }),
         "not a record"},
        {"no list", stream([](auto& b) { b.Header().Library().Container().U8(10).End(); }), ""},
        {"wrong member type", stream([&](auto& b) {
             // money is declared as a flag here, while the other streams in these tests store it
             // as a number with kind 'i'.
             b.Header()
                 .Library()
                 .Container()
                 .List(3, 4, 1, 1)
                 .Items(4, 4, {5})
                 .Record(5, {{"money", 'b', 1}})
                 .End();
         }),
         "money"},
        {"member listed twice", stream([&](auto& b) {
             b.Header()
                 .Library()
                 .Container()
                 .List(3, 4, 1, 1)
                 .Items(4, 4, {5})
                 .Record(5, {{"mana", 'i', 1}, {"mana", 'i', 2}})
                 .End();
         }),
         "twice"},
        {"undeclared library", stream([&](auto& b) { b.Header().Container(); }), "library 2"},
        {"huge member count",
         stream([](auto& b) { b.Header().Library().U8(5).I32(1).Str("GameSave").I32(0x7FFFFFFF); }),
         "more than the file holds"},
        {"null run past the end", stream([&](auto& b) {
             // The storage has four slots, and record type 13 then announces a run of five nulls.
             // The list size is 0, so the run itself is what has to be refused.
             b.Header()
                 .Library()
                 .Container()
                 .List(3, 4, 0, 1)
                 .U8(7)
                 .I32(4)
                 .U8(0)
                 .I32(1)
                 .I32(4)
                 .U8(4)
                 .Str("Save")
                 .I32(2)
                 .U8(13)
                 .U8(5)
                 .End();
         }),
         "does not fit"},
        {"method call", stream([](auto& b) { b.Header().U8(21); }), "MethodCall"},
        {"no message end", stream([](auto& b) { b.Header().Library(); }), "ends early"},
        {"other stream version", stream([](auto& b) { b.U8(0).I32(1).I32(-1).I32(2).I32(0).End(); }),
         "version 2.0"},
    };
    // ADD_FAILURE does not stop the loop, so one run reports every case that goes wrong. Only
    // UnreadableSaveError is caught; another exception type would end the test as a failure.
    for (const auto& c : cases) {
        try {
            NrbfReader::Read(c.bytes);
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const UnreadableSaveError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(NrbfTest, StopsAtTheNestingCap) {
    // Arrays of objects nested inside one another, deeper than the reader goes.
    const auto nested = [](int depth) {
        NrbfStreamBuilder b;
        b.Header(100);
        // Each array has a single slot, and the next array fills it. A depth of 3 writes arrays
        // 100, 101 and 102, and the null after the loop fills the innermost slot. The root is 100,
        // the outermost.
        for (int i = 0; i < depth; ++i)
            b.U8(16).I32(100 + i).I32(1);
        b.U8(10).End();
        return b.bytes;
    };
    try {
        NrbfReader::Read(nested(NrbfReader::MaxDepth + 5));
        ADD_FAILURE() << "read without error";
    } catch (const UnreadableSaveError& e) {
        EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos) << e.what();
    }
    // Within the cap the stream parses and fails only for holding no container.
    try {
        NrbfReader::Read(nested(NrbfReader::MaxDepth));
    } catch (const UnreadableSaveError& e) {
        EXPECT_NE(std::string(e.what()).find("an array, not a save container"), std::string::npos)
            << e.what();
    }
}

// `count` records, the first with its whole class description and a text of `textLength` bytes, the
// others pointing back to its class and naming that same text (as the format allows).
std::string SharingOneText(int32_t count, std::size_t textLength) {
    // Record ids run from 5 to count + 4, so an id of 16,777,216 stays clear of them for the
    // counts used here. The member's number field is a double, which holds this id exactly.
    constexpr int32_t textId = 1 << 24;
    auto first = NrbfStreamBuilder::NewRecordMembers();
    first[14] = {"lang", 's', double(textId), std::string(textLength, 'e')};
    auto others = NrbfStreamBuilder::NewRecordMembers();
    others[14] = {"lang", 'r', double(textId)};
    std::vector<int32_t> refs;
    for (int32_t i = 0; i < count; ++i)
        refs.push_back(5 + i);
    NrbfStreamBuilder b;
    // The record count serves as list size, version and array length alike, so there are no spare
    // slots.
    b.Header().Library().Container().List(3, 4, count, count).Items(4, count, refs).Record(5, first);
    for (int32_t i = 1; i < count; ++i)
        b.U8(1).I32(5 + i).I32(5).Values(others);
    return b.End().bytes;
}

// A text that many records name is written back once, so a file never grows by being read and
// written, and what is written reads again.
TEST(NrbfTest, ATextSharedByRecordsStaysSharedWhenWrittenBack) {
    // Stored once, the text takes 1 MB; written out for each of the 18 records it would take 18
    // MB.
    const std::string bytes = SharingOneText(18, 1'000'000);
    const auto read = NrbfReader::Read(bytes);
    ASSERT_EQ(read->saves.Count(), 18u);
    const std::string written = NrbfWriter::Write(*read);
    // Apart from the writer's own library and list names, the size of an empty container's stream.
    const std::size_t names = NrbfWriter::Size(GameSave{});
    // A single extra copy of the text would add a million bytes, far more than the allowance for
    // names.
    EXPECT_LE(written.size(), bytes.size() + names) << "written back, the file grew";
    // Size has to predict the written length exactly, not just estimate it.
    EXPECT_EQ(written.size(), NrbfWriter::Size(*read));
    const auto again = NrbfReader::Read(written);
    for (std::size_t i = 0; i < 18; ++i)
        EXPECT_EQ(again->saves[i], read->saves[i]) << "record " << i;
    EXPECT_EQ(NrbfWriter::Write(*again), written);

    // The first record's language changed: the others still share the long text among themselves.
    read->saves[0].lang = "cz";
    const std::string changed = NrbfWriter::Write(*read);
    // The new text takes 8 bytes: one for the record type, four for the id, one for the length and
    // two for the letters. The long text moves to the next record that names it, in place of a
    // reference there.
    EXPECT_LE(changed.size(), bytes.size() + names + 8);
    const auto reread = NrbfReader::Read(changed);
    EXPECT_EQ(reread->saves[0].lang, "cz");
    // The last record is checked because it still reaches the long text only through the sharing.
    EXPECT_EQ(reread->saves[17].lang, std::string(1'000'000, 'e'));
    // Records that each own an equal text keep their own, as the platform's writer keeps them.
    const std::string own = NrbfWriter::Write(Container({Save(), Save()}));
    // Equal content is no reason to merge: texts that were separate objects in the file must come
    // out as separate objects.
    EXPECT_EQ(NrbfWriter::Write(*NrbfReader::Read(own)), own);
    // The reference takes 5 bytes (type and id), the record's head 9 (type, own id and class id),
    // the other members' values 73 and a two-letter text 8, which makes 95 for the second record.
    EXPECT_EQ(own.size() - NrbfWriter::Write(Container({Save()})).size(), 5u + 9u + 73u + 8u)
        << "a reference, a record and a text of its own";
}

// The reader takes only what the writer can write back within the same limits.
TEST(NrbfTest, ReaderAndWriterKeepToTheSameLimits) {
    // These streams are well formed or merely too long; they are refused for what they would cost
    // in memory or on disk.
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } refused[] = {
        // 9 records naming one 4 MB text would hold 36 MB of copies.
        {"copies of a shared text", SharingOneText(9, 4u << 20), "bytes of language text"},
        // Records stored without members are written back with all 47 of them.
        {"records that grow when written",
         [] {
             NrbfStreamBuilder b;
             constexpr int32_t count = 200'000;
             std::vector<int32_t> refs;
             for (int32_t i = 0; i < count; ++i)
                 refs.push_back(5 + i);
             // Record 5 describes a class without members, and the others reuse it, so each costs
             // 14 bytes with its reference. Written back, a record needs at least 9 + 73 bytes
             // plus a 5-byte reference, which for 200,000 records comes to over 17 MB.
             b.Header().Library().Container().List(3, 4, count, 1).Items(4, count, refs).Record(5, {});
             for (int32_t i = 1; i < count; ++i)
                 b.U8(1).I32(5 + i).I32(5);
             return b.End().bytes;
         }(),
         "written back"},
        {"a stream over the limit", std::string(NrbfReader::MaxStreamSize + 1, '\0'), "too large"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            NrbfReader::Read(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const UnreadableSaveError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Eight records sharing the text are within the limits both ways.
    const auto read = NrbfReader::Read(SharingOneText(8, 4u << 20));
    // Eight copies of 4 MiB make 33,554,432 bytes, which is accepted; nine make 37,748,736, which
    // is not.
    EXPECT_NO_THROW(NrbfReader::Read(NrbfWriter::WriteWithinLimits(*read)));
    // Adding a record in memory bypasses the reader's check, so the writer has to count the copies
    // itself before it produces a file that could not be loaded again.
    read->saves.Add(std::make_unique<Save>(read->saves[0]));
    EXPECT_THROW(NrbfWriter::WriteWithinLimits(*read), std::length_error)
        << "a ninth copy is more than it reads";
    GameSave large = Container({Save()});
    // The text alone is as long as the largest stream allowed, so the records around it push the
    // total over. The writer reports this as std::length_error, not as UnreadableSaveError.
    large.saves[0].lang = std::string(NrbfReader::MaxStreamSize, 'x');
    EXPECT_THROW(NrbfWriter::WriteWithinLimits(large), std::length_error);
}

} // namespace
