/*
 * Runs the save tool as a separate process and checks its exit status, its printed text and the
 * bytes it leaves on disk. The fixture gives a test its own temporary folder and a path in it
 * where no save exists until the tool's `new` makes one. Tool then runs commands on that path, and
 * results are read back through the tool's `dump`, through SaveLoad or as raw bytes. The tests
 * expect status 0 for success, 1 for a refused or failed command and 2 for an unknown one.
 */
#include <gtest/gtest.h>

#include "game/state/DataFolderLock.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "game/state/SaveFields.h"
#include "game/state/SaveLoad.h"
#include "support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status;
    std::string out;
};

// The arguments reach the shell unquoted, so a space separates them and a path must not contain
// one. Error output is merged into `out`, which lets tests look for messages there.
ToolRun Tool(const std::string& args) {
    FILE* pipe = ::popen((std::string(MOSSBREW_SAVE_TOOL) + " " + args + " 2>&1").c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe))
        out.append(buf, n);
    // pclose waits for the tool and returns a wait status, not the exit code, so it has to be
    // unpacked; a tool ended by a signal gives -1.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class SaveToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("mossbrew-tool-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "data.save").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string file;
};

TEST_F(SaveToolTest, NewSetAndDump) {
    ASSERT_EQ(Tool("new " + file).status, 0);
    EXPECT_EQ(Tool("new " + file).status, 1); // never replaces a file
    const ToolRun set = Tool("set " + file + " money=50 lang=cz lightIntensity=2.5 bone=true framerate=-60");
    ASSERT_EQ(set.status, 0) << set.out;

    const ToolRun dump = Tool("dump " + file);
    ASSERT_EQ(dump.status, 0) << dump.out;
    const auto json = nlohmann::ordered_json::parse(dump.out);
    ASSERT_EQ(json["saves"].size(), 1u);
    const auto& record = json["saves"][0];
    std::size_t i = 0;
    // ordered_json keeps the order of the printed text, so this compares the dump's field order
    // with SaveFields; plain json would sort the keys.
    for (const auto& [key, value] : record.items())
        EXPECT_EQ(key, SaveFields()[i++].name);
    EXPECT_EQ(record["money"], 50);
    EXPECT_EQ(record["lang"], "cz");
    EXPECT_EQ(record["lightIntensity"], 2.5);
    EXPECT_EQ(record["bone"], true);
    EXPECT_EQ(record["framerate"], -60);
    // Not among the assignments above: the value comes from `new`, and `set` kept it.
    EXPECT_EQ(record["hearths"], 3);

    ASSERT_EQ(Tool("set " + file + " lang=null").status, 0);
    EXPECT_TRUE(nlohmann::json::parse(Tool("dump " + file).out)["saves"][0]["lang"].is_null());
    // What the tool wrote is what the game reads.
    EXPECT_EQ(SaveLoad::ReadFile(file)->saves[0].money, 50);
}

TEST_F(SaveToolTest, RefusesBadAssignmentsAndLeavesTheFile) {
    ASSERT_EQ(Tool("new " + file).status, 0);
    const std::string before = Bytes(file);
    // 2147483648 is one more than a signed 32-bit integer can hold.
    const std::pair<const char*, const char*> cases[] = {
        {"gold=1", "unknown field 'gold'"},      {"money=abc", "32-bit integer"},
        {"money=2147483648", "32-bit integer"},  {"bone=1", "true or false"},
        {"lightIntensity=nan", "finite number"}, {"money", "not FIELD=VALUE"},
        {"money=5 hearths=x", "hearths"}, // nothing is written when any assignment is refused
    };
    for (const auto& [args, message] : cases) {
        const ToolRun r = Tool("set " + file + " " + args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.out.find(message), std::string::npos) << args << ": " << r.out;
        EXPECT_EQ(Bytes(file), before) << args;
    }
}

TEST_F(SaveToolTest, UnreadableFilesGiveAMessageAndStatusOne) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool reads it.
    std::ofstream(dir / "bad.save") << "not a save file";
    const std::pair<std::string, const char*> cases[] = {
        {"dump " + (dir / "bad.save").string(), "no stream header"},
        {"dump " + (dir / "missing.save").string(), "cannot open"},
        {"set " + (dir / "bad.save").string() + " money=1", "no stream header"},
    };
    for (const auto& [args, message] : cases) {
        const ToolRun r = Tool(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
    }
    EXPECT_EQ(Tool("frobnicate " + file).status, 2);
}

// While the game holds the data folder the tool changes nothing there, and says why; reading
// stays possible.
TEST_F(SaveToolTest, ADataFolderInUseIsLeftAlone) {
    ASSERT_EQ(Tool("new " + file).status, 0);
    const std::string before = Bytes(file);
    std::string error;
    auto game = DataFolderLock::Take(dir, error);
    ASSERT_TRUE(game) << error;
    const ToolRun r = Tool("set " + file + " money=5");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("is in use by another Mossbrew"), std::string::npos) << r.out;
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(Tool("dump " + file).status, 0);
    // Releasing the lock lets the same command through, which shows that the lock alone caused the
    // refusal.
    game.reset();
    EXPECT_EQ(Tool("set " + file + " money=5").status, 0);
}

} // namespace
