// Our save-file reader and writer against the platform's own serializer (Mono's BinaryFormatter,
// driven by SavePeer.cs): its files read here, ours read there, field by field, and the same bytes
// wherever the object graph and the library name are the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/state/NrbfReader.h"
#include "game/state/NrbfWriter.h"
#include "game/state/SaveFields.h"
#include "game/state/SaveLoad.h"
#include "support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

// A finished run as the tests judge it. The status is what pclose hands back, so only its
// comparison with zero is meaningful; -1 also stands for a pipe that never opened, with the reason
// in out.
struct PeerResult {
    int status;
    std::string out;
};

// Wraps one argument for the shell. Nothing is special inside single quotes except the quote
// itself, so each one closes the string, adds an escaped quote and reopens: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

PeerResult RunPeer(const std::vector<std::string>& args) {
    std::string command = Quote(MOSSBREW_MONO) + " " + Quote(MOSSBREW_SAVE_PEER);
    for (const auto& a : args)
        command += " " + Quote(a);
    // Error output joins the same pipe, so a failed run's message reaches the assertion text. It
    // also means the dump command must print nothing but its JSON, or parsing in PeerDump throws.
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {-1, "cannot start " + command};
    std::string out;
    char buf[4096];
    // Reads to the end before pclose, so a long dump cannot leave the peer blocked on a full pipe.
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe))
        out.append(buf, n);
    const int status = ::pclose(pipe);
    return {status, out};
}

// Expects rather than asserts, because a fatal assertion cannot be used in a function returning a
// value. After a failure the caller gets a null JSON, whose lookups by key then throw and end the
// test.
nlohmann::json PeerDump(const fs::path& file) {
    const PeerResult r = RunPeer({"dump", file.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    return r.status == 0 ? nlohmann::json::parse(r.out) : nlohmann::json();
}

// One record as the peer dumped it against ours, member by member.
void ExpectSameRecord(const nlohmann::json& theirs, const Save& ours, const std::string& where) {
    // Members are looked up by name below, so equal counts are what reveal a member the peer has
    // and our table lacks. A failure here leaves only this helper; the calling test carries on.
    ASSERT_EQ(theirs.size(), SaveFields().size()) << where;
    for (const SaveField& field : SaveFields()) {
        const nlohmann::json& v = theirs.at(std::string(field.name));
        const std::string at = where + " member " + std::string(field.name);
        switch (field.kind) {
        case SaveFieldKind::Int32:
            EXPECT_EQ(v.get<int32_t>(), ours.*field.asInt32) << at;
            break;
        case SaveFieldKind::Boolean:
            EXPECT_EQ(v.get<bool>(), ours.*field.asBoolean) << at;
            break;
        case SaveFieldKind::Single:
            // Compared exactly, without a tolerance, so the dump must print enough digits to
            // restore the same float.
            EXPECT_EQ(v.get<float>(), ours.*field.asSingle) << at;
            break;
        case SaveFieldKind::Text:
            // The text case reads lang directly instead of going through the table, so a second
            // text member would need its own handling here. A missing text must be null on the
            // peer's side, not an empty string.
            if (ours.lang) {
                EXPECT_EQ(v, *ours.lang) << at;
            } else {
                EXPECT_TRUE(v.is_null()) << at;
            }
            break;
        }
    }
}

void ExpectSameContainer(const nlohmann::json& theirs, const GameSave& ours, const std::string& where) {
    // Must stop on a mismatch, since the loop indexes the peer's array by our count.
    ASSERT_EQ(theirs.at("saves").size(), ours.saves.Count()) << where;
    for (std::size_t i = 0; i < ours.saves.Count(); ++i) {
        ExpectSameRecord(theirs["saves"][i], ours.saves[i], where + " record " + std::to_string(i));
    }
    // The list's capacity and version are stored in the stream too, so they have to match for the
    // byte comparisons to hold.
    EXPECT_EQ(theirs.at("capacity"), ours.saves.Capacity()) << where;
    EXPECT_EQ(theirs.at("version"), ours.saves.Version()) << where;
}

class NrbfPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart; clearing the directory first removes
        // leftovers of an earlier run that got the same id.
        dir = fs::temp_directory_path() / ("mossbrew-peer-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Arguments of the peer's write command: record count, list capacity (-1: grown by adding), members.
struct PlatformCase {
    const char* what;
    // A member is given as name=value for record 0, or with a record index in front, as in
    // 1:money=77. A value of @0 reuses record 0's text object instead of making an equal one.
    std::vector<std::string> args;
};

// The spare slots follow from list growth to 4, then 8: one record leaves three empty, three leave
// one. One record in a capacity of 300 leaves 299, too many for the one-byte count of
// ObjectNullMultiple256. The non-ASCII text is split after \x8D because the e that follows would
// be read as another hex digit.
const PlatformCase platformCases[] = {
    {"new record, three empty slots as ObjectNullMultiple256", {"1", "-1"}},
    {"played record",
     {"1",
      "-1",
      "money=1234",
      "mana=-2",
      "shadows=false",
      "lightIntensity=2.5",
      "sounds=false",
      "hearths=7",
      "framerate=60",
      "autoLogIn=false",
      "extracoins=3",
      "numOfShoots=2147483647",
      "numOfJumps=99999",
      "numOfMana=-2147483648",
      "firstPlay=false",
      "music=false",
      "lang=cz",
      "negationButtons=true",
      "leaf=true",
      "goldMushroom=true",
      "item1=true",
      "item6=true"}},
    {"no language text", {"1", "-1", "lang=null"}},
    {"language text beyond ASCII",
     {"1", "-1",
      "lang=\xC4\x8D"
      "e\xC5\xA1tina \xF0\x9F\x8D\x84"}},
    {"two records, the second as ClassWithId", {"2", "-1", "1:money=77", "1:lang=it", "1:bone=true"}},
    {"three records, one empty slot as ObjectNull", {"3", "-1", "2:lang=null"}},
    {"five records in a list grown to 8", {"5", "-1", "4:item3=true"}},
    {"299 empty slots as ObjectNullMultiple", {"1", "300"}},
    {"three records naming one text object", {"3", "-1", "0:lang=it", "1:lang=@0", "2:lang=@0"}},
    {"a record sharing a text after one with its own", {"3", "-1", "2:lang=@1"}},
    {"empty list", {"0", "-1"}},
    {"empty list with room for six", {"0", "6"}},
};

TEST_F(NrbfPeerTest, PlatformFilesReadHereAndWriteBackByteForByte) {
    for (const PlatformCase& c : platformCases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / "platform.save";
        std::vector<std::string> args = {"write", file.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const PeerResult written = RunPeer(args);
        ASSERT_EQ(written.status, 0) << written.out;

        const auto ours = SaveLoad::ReadFile(file);
        // Checked against the peer's own reading of the file rather than the arguments, so members
        // left at their defaults are compared as well.
        ExpectSameContainer(PeerDump(file), *ours, c.what);
        // The graph read, written by us, is what the platform wrote.
        EXPECT_EQ(NrbfWriter::Write(*ours), Bytes(file));
    }
}

TEST_F(NrbfPeerTest, OurFilesReadThereAndTheyWriteTheSameBytes) {
    Save played;
    played.money = -5;
    played.mana = 12;
    played.lightIntensity = 3.0f;
    played.framerate = 60;
    played.numOfShoots = 40000;
    played.lang = "it";
    played.firstPlay = false;
    played.negationButtons = true;
    played.polecatExtract = true;
    played.item5 = true;
    Save noText;
    noText.lang.reset();
    Save oddText;
    oddText.lang = "";
    const std::vector<std::vector<Save>> cases = {
        {Save()}, {played}, {noText, played}, {}, {oddText, Save(), played, noText, Save()}};
    for (const auto& records : cases) {
        GameSave container;
        // Each container owns fresh copies.
        for (const Save& s : records)
            container.saves.Add(std::make_unique<Save>(s));
        const std::string where = std::to_string(records.size()) + " records";
        const fs::path file = dir / "ours.save";
        const fs::path back = dir / "theirs.save";
        WriteBytes(file, NrbfWriter::Write(container));
        ExpectSameContainer(PeerDump(file), container, where);
        // The peer reads our file and serializes what it got, so equal bytes show that our stream
        // is already in the form the platform would produce.
        const PeerResult rewrite = RunPeer({"rewrite", file.string(), back.string()});
        ASSERT_EQ(rewrite.status, 0) << rewrite.out;
        EXPECT_EQ(Bytes(back), Bytes(file)) << where;
    }
}

// Our reader takes no part here, so a mistake shared by reader and writer cannot cancel itself
// out. Members not named rely on both sides having the same defaults.
TEST_F(NrbfPeerTest, SameGraphBuiltOnBothSidesGivesTheSameBytes) {
    const fs::path file = dir / "platform.save";
    ASSERT_EQ(RunPeer({"write", file.string(), "2", "-1", "money=10", "1:lang=null", "1:hearths=9"}).status,
              0);
    GameSave container;
    Save first;
    first.money = 10;
    Save second;
    second.lang.reset();
    second.hearths = 9;
    container.saves.Add(std::make_unique<Save>(first));
    container.saves.Add(std::make_unique<Save>(second));
    EXPECT_EQ(NrbfWriter::Write(container), Bytes(file));
}

TEST_F(NrbfPeerTest, StreamsShapedByOtherReleasesReadAsThePlatformReadsThem) {
    // The peer's shaped record: money 12, mana 9, no shadows, light 2.5, hearths 5, 60 fps, 300 jumps,
    // not first play, "cz", bone and item6.
    Save shaped;
    shaped.money = 12;
    shaped.mana = 9;
    shaped.shadows = false;
    shaped.lightIntensity = 2.5f;
    shaped.hearths = 5;
    shaped.framerate = 60;
    shaped.numOfJumps = 300;
    shaped.firstPlay = false;
    shaped.lang = "cz";
    shaped.bone = true;
    shaped.item6 = true;
    Save withoutOptional = shaped; // the optional members take their defaults
    const Save defaults;
    // Treats the first 12 rows of the field table as the optional members, so the table's order
    // matters to this test. Text has no branch, and lang stays "cz" in any case.
    for (std::size_t i = 0; i < 12; ++i) {
        const SaveField& f = SaveFields()[i];
        if (f.asInt32) withoutOptional.*f.asInt32 = defaults.*f.asInt32;
        if (f.asBoolean) withoutOptional.*f.asBoolean = defaults.*f.asBoolean;
        if (f.asSingle) withoutOptional.*f.asSingle = defaults.*f.asSingle;
    }
    // Reordered and extra members must not change the result, hence the same expected record for
    // both.
    const std::pair<const char*, Save> cases[] = {
        {"nooptional", withoutOptional}, {"reordered", shaped}, {"extra", shaped}};
    for (const auto& [kind, expected] : cases) {
        SCOPED_TRACE(kind);
        const fs::path file = dir / (std::string(kind) + ".save");
        const PeerResult r = RunPeer({"shaped", file.string(), kind});
        ASSERT_EQ(r.status, 0) << r.out;
        const auto ours = SaveLoad::ReadFile(file);
        ASSERT_EQ(ours->saves.Count(), 1u);
        EXPECT_EQ(ours->saves[0], expected);
        ExpectSameContainer(PeerDump(file), *ours, kind);
    }
}

TEST_F(NrbfPeerTest, SecondRecordSurvivesASaveUnchanged) {
    SaveLoad::SetDataDirectory(dir);
    const fs::path file = SaveLoad::FilePath();
    ASSERT_EQ(RunPeer({"write", file.string(), "2", "-1", "1:money=500", "1:lang=it", "1:item4=true"}).status,
              0);
    const nlohmann::json before = PeerDump(file);

    SaveLoad::Load();
    // Points at the loaded record itself, so the edits below are what SaveGame writes; Load has to
    // come first.
    Save::current = &SaveLoad::GetSave();
    Save::current->money = 42;
    Save::current->leaf = true;
    SaveLoad::SaveGame();

    const nlohmann::json after = PeerDump(file);
    ASSERT_EQ(after["saves"].size(), 2u);
    EXPECT_EQ(after["saves"][0]["money"], 42);
    EXPECT_EQ(after["saves"][0]["leaf"], true);
    // Record 1 was never touched through Save::current, yet it must be written back whole, with
    // its money of 500, "it" and item4.
    EXPECT_EQ(after["saves"][1], before["saves"][1]);
    EXPECT_EQ(after["capacity"], before["capacity"]);
    EXPECT_EQ(after["version"], before["version"]);
    // These statics outlive the test. The pointer is cleared before the container it refers to is
    // replaced.
    Save::current = nullptr;
    SaveLoad::save = std::make_unique<GameSave>();
}

} // namespace
