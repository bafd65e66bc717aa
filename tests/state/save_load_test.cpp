#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "game/state/MissingContainerError.h"
#include "game/state/NrbfWriter.h"
#include "game/state/SaveLoad.h"
#include "game/state/UnreadableSaveError.h"
#include "state/NrbfStreamBuilder.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A fresh data directory and fresh static state per test, with the error log captured.
class SaveLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mossbrew-save-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveLoad::SetDataDirectory(dir);
        SaveLoad::save = std::make_unique<GameSave>();
        Save::current = nullptr;
        previousSink = mb::SetLogSink([this](bool isError, std::string_view message) {
            if (isError) errors.emplace_back(message);
        });
    }
    void TearDown() override {
        mb::SetLogSink(previousSink);
        Save::current = nullptr;
        SaveLoad::save = std::make_unique<GameSave>();
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }

    // Start-up's part: load, or make a new record, then write.
    void StartUp() {
        try {
            SaveLoad::Load();
            Save::current = &SaveLoad::GetSave();
        } catch (const std::exception&) {
            Save::current = nullptr;
        }
        if (!Save::current) {
            SaveLoad::AddToList(std::make_unique<Save>());
            Save::current = &SaveLoad::GetSave();
        }
        SaveLoad::SaveGame();
    }

    fs::path file() const { return SaveLoad::FilePath(); }

    fs::path dir;
    std::vector<std::string> errors;
    mb::LogSink previousSink;
};

TEST_F(SaveLoadTest, NoFileGivesANewRecordAndCreatesTheFile) {
    SaveLoad::Load();
    EXPECT_EQ(SaveLoad::save->saves.Count(), 0u);
    EXPECT_THROW(SaveLoad::GetSave(), std::out_of_range);
    StartUp();
    EXPECT_TRUE(errors.empty());
    const auto read = SaveLoad::ReadFile(file());
    ASSERT_EQ(read->saves.Count(), 1u);
    EXPECT_EQ(read->saves[0], Save());
    EXPECT_EQ(read->saves[0].lang, "en");
    EXPECT_EQ(Save::current, &SaveLoad::save->saves[0]);
    EXPECT_FALSE(fs::exists(dir / "data.save.tmp"));
}

TEST_F(SaveLoadTest, ChangesToTheCurrentRecordReachTheFile) {
    StartUp();
    Save::current->money = 250;
    Save::current->lang = "it";
    SaveLoad::SaveGame();
    SaveLoad::save = std::make_unique<GameSave>();
    Save::current = nullptr;
    StartUp();
    EXPECT_EQ(Save::current->money, 250);
    EXPECT_EQ(Save::current->lang, "it");
    EXPECT_EQ(SaveLoad::save->saves.Count(), 1u);
}

TEST_F(SaveLoadTest, WithoutAContainerOperationsFailAndSaveGameOnlyLogs) {
    SaveLoad::save.reset();
    EXPECT_THROW(SaveLoad::GetSave(), MissingContainerError);
    EXPECT_THROW(SaveLoad::AddToList(std::make_unique<Save>()), MissingContainerError);
    SaveLoad::SaveGame();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no save container"), std::string::npos);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SaveLoadTest, AddToListOnlyFillsAnEmptyList) {
    SaveLoad::AddToList(std::make_unique<Save>());
    auto second = std::make_unique<Save>();
    second->money = 9;
    SaveLoad::AddToList(std::move(second));
    ASSERT_EQ(SaveLoad::save->saves.Count(), 1u);
    EXPECT_EQ(SaveLoad::GetSave().money, 0);
}

TEST_F(SaveLoadTest, SaveGameAdoptsACurrentRecordTheListDoesNotHoldYet) {
    Save mine;
    mine.money = 31;
    Save::current = &mine;
    SaveLoad::SaveGame();
    ASSERT_EQ(SaveLoad::save->saves.Count(), 1u);
    EXPECT_EQ(Save::current, &SaveLoad::save->saves[0]);
    EXPECT_EQ(SaveLoad::ReadFile(file())->saves[0].money, 31);
}

TEST_F(SaveLoadTest, AContainerWithoutRecordsGetsTheNewOne) {
    GameSave empty;
    WriteBytes(file(), NrbfWriter::Write(empty));
    StartUp();
    const auto read = SaveLoad::ReadFile(file());
    ASSERT_EQ(read->saves.Count(), 1u);
    EXPECT_EQ(read->saves[0], Save());
}

TEST_F(SaveLoadTest, AnUnreadableFileIsKeptAsideBeforeTheFirstWrite) {
    NrbfStreamBuilder otherRoot;
    otherRoot.Header(7).Text(7, "not a save").End();
    const std::string valid = NrbfWriter::Write([] {
        GameSave g;
        g.saves.Add(std::make_unique<Save>());
        g.saves[0].money = 5;
        return g;
    }());
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"not a stream", "{\"money\": 5}"},
        {"root is not a container", otherRoot.bytes},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        fs::remove(dir / "data.save.unreadable");
        WriteBytes(file(), bytes);
        SaveLoad::save = std::make_unique<GameSave>();
        GameSave* before = SaveLoad::save.get();
        EXPECT_THROW(SaveLoad::Load(), UnreadableSaveError);
        EXPECT_EQ(SaveLoad::save.get(), before); // save keeps its previous value
        EXPECT_TRUE(SaveLoad::HasUnreadableFile());

        Save::current = nullptr;
        StartUp();
        EXPECT_EQ(Bytes(dir / "data.save.unreadable"), bytes);
        EXPECT_EQ(SaveLoad::ReadFile(file())->saves[0], Save());
        EXPECT_FALSE(SaveLoad::HasUnreadableFile());
        // Later writes leave the kept file alone.
        Save::current->money = 3;
        SaveLoad::SaveGame();
        EXPECT_EQ(Bytes(dir / "data.save.unreadable"), bytes);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(SaveLoadTest, AFailedWriteLeavesThePreviousFileAndLogsWhy) {
    StartUp();
    const std::string before = Bytes(file());
    Save::current->money = 777;
    // A directory where the temporary file goes makes the write fail, for root as for anyone.
    fs::create_directory(dir / "data.save.tmp");
    SaveLoad::SaveGame();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("data.save.tmp"), std::string::npos) << errors[0];
    EXPECT_EQ(Bytes(file()), before);
    EXPECT_EQ(Save::current->money, 777); // the record in memory is unchanged
    fs::remove(dir / "data.save.tmp");
    SaveLoad::SaveGame();
    EXPECT_EQ(SaveLoad::ReadFile(file())->saves[0].money, 777);
}

TEST_F(SaveLoadTest, AKilledWriterLeavesTheOldOrTheNewFile) {
    StartUp();
    std::mt19937 random(12345);
    int32_t lastSeen = 0;
    int killedWhileRunning = 0;
    for (int round = 0; round < 150; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Goes on from what the file holds, one more coin per write, until killed. A bigger text
            // makes each write longer, so kills land inside writes too.
            mb::SetLogSink([](bool, std::string_view) {});
            SaveLoad::save = SaveLoad::ReadFile(SaveLoad::FilePath());
            Save& s = SaveLoad::save->saves[0];
            Save::current = &s;
            s.lang = std::string(20000, 'x');
            for (;;) {
                ++s.money;
                SaveLoad::SaveGame();
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) ++killedWhileRunning;

        std::unique_ptr<GameSave> read;
        ASSERT_NO_THROW(read = SaveLoad::ReadFile(file())) << "round " << round;
        ASSERT_EQ(read->saves.Count(), 1u);
        EXPECT_GE(read->saves[0].money, lastSeen) << "round " << round;
        lastSeen = read->saves[0].money;
    }
    EXPECT_EQ(killedWhileRunning, 150);
    EXPECT_GT(lastSeen, 0); // the children did get writes through
}

} // namespace
