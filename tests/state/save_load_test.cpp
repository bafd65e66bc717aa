#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "game/state/DataFolderLock.h"
#include "game/state/MissingContainerError.h"
#include "game/state/NrbfWriter.h"
#include "game/state/SaveLoad.h"
#include "game/state/SaveOpenError.h"
#include "game/state/UnreadableSaveError.h"
#include "state/NrbfStreamBuilder.h"
#include "support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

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
        SaveLoad::onFailure = [this](const SaveFailure& f) { told.push_back(f); };
    }
    void TearDown() override {
        SaveLoad::onFailure = nullptr;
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
        // Writes after a successful load as well, so the file exists after every start.
        SaveLoad::SaveGame();
    }

    fs::path file() const { return SaveLoad::FilePath(); }

    fs::path dir;
    std::vector<std::string> errors;
    std::vector<SaveFailure> told; // what the player was told, in order
    mb::LogSink previousSink;
};

// Runs `body` with files limited to `bytes`, writes past it failing instead of ending the process.
void WithFileSizeLimit(rlim_t bytes, const std::function<void()>& body) {
    struct rlimit was {};
    ::getrlimit(RLIMIT_FSIZE, &was);
    auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = was;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
    body();
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, previousSignal);
}

// Runs `body` with no descriptor left to open, as a game that leaks them would be.
void WithoutFreeDescriptors(const std::function<void()>& body) {
    struct rlimit was {};
    ::getrlimit(RLIMIT_NOFILE, &was);
    struct rlimit few = was;
    few.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.push_back(fd);
    body();
    for (int fd : taken)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &was);
}

TEST_F(SaveLoadTest, NoFileGivesANewRecordAndCreatesTheFile) {
    // A missing file is no error: Load returns normally and the list stays empty. GetSave is what
    // throws then, and StartUp relies on that.
    SaveLoad::Load();
    EXPECT_EQ(SaveLoad::save->saves.Count(), 0u);
    EXPECT_THROW(SaveLoad::GetSave(), std::out_of_range);
    StartUp();
    EXPECT_TRUE(errors.empty());
    const auto read = SaveLoad::ReadFile(file());
    ASSERT_EQ(read->saves.Count(), 1u);
    EXPECT_EQ(read->saves[0], Save());
    EXPECT_EQ(read->saves[0].lang, "en");
    // The current record has to be the listed object itself, as changes to a copy would never be
    // written.
    EXPECT_EQ(Save::current, &SaveLoad::save->saves[0]);
    EXPECT_FALSE(fs::exists(dir / "data.save.tmp"));
}

TEST_F(SaveLoadTest, ChangesToTheCurrentRecordReachTheFile) {
    StartUp();
    Save::current->money = 250;
    Save::current->lang = "it";
    SaveLoad::SaveGame();
    // Dropping the container and the pointer leaves the file as the only place the values can come
    // from.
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
    // Unlike the two calls above, SaveGame does not throw. It turns the missing container into one
    // logged error and creates no file.
    SaveLoad::SaveGame();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no save container"), std::string::npos);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SaveLoadTest, AddToListOnlyFillsAnEmptyList) {
    SaveLoad::AddToList(std::make_unique<Save>());
    auto second = std::make_unique<Save>();
    second->money = 9;
    // The list already holds a record, so this one is discarded and the money stays 0 instead of
    // 9.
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
    // The pointer moves from the local variable to the list's own record, so later changes made
    // through it reach the file.
    EXPECT_EQ(Save::current, &SaveLoad::save->saves[0]);
    EXPECT_EQ(SaveLoad::ReadFile(file())->saves[0].money, 31);
}

TEST_F(SaveLoadTest, AContainerWithoutRecordsGetsTheNewOne) {
    GameSave empty;
    // A valid file with an empty list loads without an error, so the new record comes from the
    // failing GetSave and not from a failing Load.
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
        // Frees the plain name again. Otherwise the second case would be kept under a numbered
        // name.
        fs::remove(dir / "data.save.unreadable");
        errors.clear();
        WriteBytes(file(), bytes);
        SaveLoad::save = std::make_unique<GameSave>();
        // The address is compared because a failed Load must not replace the container, not even
        // with an equal one.
        GameSave* before = SaveLoad::save.get();
        EXPECT_THROW(SaveLoad::Load(), UnreadableSaveError);
        EXPECT_EQ(SaveLoad::save.get(), before); // save keeps its previous value
        EXPECT_TRUE(SaveLoad::HasUnreadableFile());

        Save::current = nullptr;
        // Loads the damaged file a second time. The SaveGame at its end moves that file aside
        // before it writes the new one.
        StartUp();
        EXPECT_EQ(Bytes(dir / "data.save.unreadable"), bytes);
        EXPECT_EQ(SaveLoad::ReadFile(file())->saves[0], Save());
        EXPECT_FALSE(SaveLoad::HasUnreadableFile());
        EXPECT_EQ(SaveLoad::KeptUnreadableFile(), "data.save.unreadable");
        // One line: that it could not be read, why, and where it is.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("the save file could not be read ("), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("kept as " + (dir / "data.save.unreadable").string()), std::string::npos)
            << errors[0];
        // Later writes leave the kept file alone.
        Save::current->money = 3;
        // The save file is readable by now, so this write has nothing to keep.
        SaveLoad::SaveGame();
        EXPECT_EQ(Bytes(dir / "data.save.unreadable"), bytes);
        EXPECT_EQ(errors.size(), 1u);
    }
}

// Start after start with a damaged file: each one is kept under a new name, and neither a kept
// file nor a directory already at a name makes the save fail.
TEST_F(SaveLoadTest, EveryUnreadableFileIsKeptUnderANameOfItsOwn) {
    // The plain name is taken by a directory and .1 by a file, so the three starts end up at .2,
    // .3 and .4.
    fs::create_directory(dir / "data.save.unreadable");
    WriteBytes(dir / "data.save.unreadable.1", "older");
    for (int start = 0; start < 3; ++start) {
        WriteBytes(file(), "damaged " + std::to_string(start));
        SaveLoad::SetDataDirectory(dir);
        Save::current = nullptr;
        StartUp();
        EXPECT_EQ(SaveLoad::KeptUnreadableFile(), "data.save.unreadable." + std::to_string(start + 2));
        EXPECT_EQ(Bytes(dir / SaveLoad::KeptUnreadableFile()), "damaged " + std::to_string(start));
        // After the first start the container still has its record. AddToList leaves it alone, so
        // the count stays 1.
        EXPECT_EQ(SaveLoad::ReadFile(file())->saves.Count(), 1u) << "start " << start << " saved";
    }
    EXPECT_TRUE(fs::is_directory(dir / "data.save.unreadable"));
    EXPECT_EQ(Bytes(dir / "data.save.unreadable.1"), "older");
    EXPECT_EQ(errors.size(), 3u);
}

// A FIFO would block a plain open for ever, a directory cannot be read: both are refused at once,
// naming the path, kept aside, and a valid file takes their place.
TEST_F(SaveLoadTest, SpecialFilesAtTheSavePathAreRefusedWithoutWaitingAndKeptAside) {
    struct Case {
        const char* kind;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clears what the previous case left, including the entry kept aside.
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveLoad::SetDataDirectory(dir);
        c.make(file());
        try {
            SaveLoad::Load();
            ADD_FAILURE() << "read";
        } catch (const UnreadableSaveError& e) {
            EXPECT_EQ(std::string(e.what()), file().string() + " is " + c.kind + ", not a file");
        }
        Save::current = nullptr;
        StartUp();
        EXPECT_EQ(SaveLoad::ReadFile(file())->saves.Count(), 1u);
        // The odd entry is moved as it is. A copy of its content would be a regular file.
        EXPECT_FALSE(fs::is_regular_file(dir / "data.save.unreadable"));
        // Looks at the directory entry itself without opening it or following a link.
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "data.save.unreadable")));
    }
}

TEST_F(SaveLoadTest, OneLoadOrCreateForEveryWayIn) {
    EXPECT_EQ(SaveLoad::LoadOrCreate(), Save()) << "no file";
    WriteBytes(file(), "damaged");
    // Damage gives a usable record instead of an exception. The file still counts as unreadable,
    // because nothing has been written that would move it aside.
    EXPECT_EQ(SaveLoad::LoadOrCreate(), Save());
    EXPECT_TRUE(SaveLoad::HasUnreadableFile());
    SaveLoad::save.reset();
    fs::remove(file());
    // Here the container has to be created too, since it was reset above.
    EXPECT_EQ(SaveLoad::LoadOrCreate(), Save()) << "no container";
    Save::current = &SaveLoad::GetSave();
    Save::current->money = 42;
    SaveLoad::SaveGame();
    SaveLoad::save = std::make_unique<GameSave>();
    // With a readable file the stored record wins over a new one, and 42 can only come from disk.
    EXPECT_EQ(SaveLoad::LoadOrCreate().money, 42);
}

// Whoever places a link at a temporary name cannot make the writer write through it.
TEST_F(SaveLoadTest, ALinkBesideTheSaveFileIsNeverFollowed) {
    WriteBytes(dir / "victim", "keep me");
    fs::create_symlink(dir / "victim", dir / "data.save.tmp");
    StartUp();
    EXPECT_EQ(Bytes(dir / "victim"), "keep me");
    // The link is neither followed nor replaced, so the save has to go through another temporary
    // name.
    EXPECT_TRUE(fs::is_symlink(dir / "data.save.tmp"));
    EXPECT_EQ(SaveLoad::ReadFile(file())->saves.Count(), 1u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SaveLoadTest, TheDataFolderIsHeldByOneProcessAtATime) {
    // Looks like the temporary file of a writer that never finished. Taking the lock is expected
    // to clear it away.
    WriteBytes(dir / "data.save.tmp.0123456789abcdef", "left by a killed writer");
    std::string error;
    auto held = DataFolderLock::Take(dir, error);
    ASSERT_TRUE(held) << error;
    EXPECT_FALSE(fs::exists(dir / "data.save.tmp.0123456789abcdef"));
    // A second holder, in another process as the game's second instance would be.
    auto tryInChild = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            std::string why;
            // Leaves with _exit so that the copied test process runs no destructors or exit
            // handlers. Status 0 means the lock was taken, 3 that it was refused with the expected
            // message, and 4 any other refusal.
            auto second = DataFolderLock::Take(dir, why);
            ::_exit(second ? 0 : why.find("is in use by another Mossbrew") != std::string::npos ? 3 : 4);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WEXITSTATUS(status);
    };
    EXPECT_EQ(tryInChild(), 3);
    // Destroying the holder releases the folder, so the next child gets it.
    held.reset();
    EXPECT_EQ(tryInChild(), 0);
}

TEST_F(SaveLoadTest, AFailedWriteLeavesThePreviousFileAndLogsWhy) {
    StartUp();
    const std::string before = Bytes(file());
    Save::current->money = 777;
    // A file size limit below the stream's makes the write fail, for root as for anyone.
    WithFileSizeLimit(64, [] { SaveLoad::SaveGame(); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot write " + file().string() + ".tmp."), std::string::npos) << errors[0];
    EXPECT_EQ(Bytes(file()), before);
    EXPECT_EQ(Save::current->money, 777); // the record in memory is unchanged
    size_t leftovers = 0;
    for (auto& e : fs::directory_iterator(dir))
        leftovers += e.path().filename() != "data.save";
    EXPECT_EQ(leftovers, 0u) << "the failed write took its temporary file away";
    SaveLoad::SaveGame();
    EXPECT_EQ(SaveLoad::ReadFile(file())->saves[0].money, 777);
}

TEST_F(SaveLoadTest, AKilledWriterLeavesTheOldOrTheNewFile) {
    StartUp();
    // A fixed seed gives the same series of delays in every run.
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
            // Never returns, so the child cannot go on into the parent's part of the test. Only
            // the kill ends it.
            for (;;) {
                ++s.money;
                SaveLoad::SaveGame();
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Counts children ended by a signal. One that had crashed with an exit code or returned
        // would be missing from the total of 150.
        if (WIFSIGNALED(status)) ++killedWhileRunning;

        std::unique_ptr<GameSave> read;
        // The child has been reaped by now, so no writer is active and the file is in its final
        // state for this round.
        ASSERT_NO_THROW(read = SaveLoad::ReadFile(file())) << "round " << round;
        ASSERT_EQ(read->saves.Count(), 1u);
        // Equal is allowed because a kill may come before the first write. Less would mean that an
        // older file had come back, as each child continues from the stored amount.
        EXPECT_GE(read->saves[0].money, lastSeen) << "round " << round;
        lastSeen = read->saves[0].money;
    }
    EXPECT_EQ(killedWhileRunning, 150);
    EXPECT_GT(lastSeen, 0); // the children did get writes through
}

// Two writers at once (two save tools, or the tool beside a game that ignores the lock): one
// never truncates or renames away what the other is writing, so the file always reads whole.
TEST_F(SaveLoadTest, TwoWritersAtOnceNeverLeaveABrokenFile) {
    StartUp();
    std::mt19937 random(54321);
    for (int round = 0; round < 60; ++round) {
        pid_t children[2];
        for (int w = 0; w < 2; ++w) {
            children[w] = ::fork();
            ASSERT_GE(children[w], 0);
            if (children[w] == 0) {
                mb::SetLogSink([](bool, std::string_view) {});
                auto container = std::make_unique<GameSave>();
                container->saves.Add(std::make_unique<Save>());
                // The two streams differ greatly in length, so a mixture of both would be cut
                // short or carry a stray tail.
                container->saves[0].lang = std::string(w == 0 ? 30000 : 10, 'x');
                // Built once before the loop, so the child spends its time in WriteFile, where the
                // two can collide.
                const std::string bytes = NrbfWriter::Write(*container);
                for (;;) {
                    // A failed write must not end the child: an exception leaving the loop would
                    // carry it back into the test framework. The test only cares about the state
                    // of the file.
                    try {
                        SaveLoad::WriteFile(SaveLoad::FilePath(), bytes);
                    } catch (...) {
                    }
                }
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(200, 4000)(random));
        for (pid_t child : children) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        // Read after both children are gone. Either writer's content is acceptable as long as it
        // is whole.
        ASSERT_NO_THROW(SaveLoad::ReadFile(file())) << "round " << round;
    }
}

// A file that could not even be opened may be a good save: it is neither kept aside as damaged nor
// written over, and the player is told once.
TEST_F(SaveLoadTest, ASaveThatCannotBeOpenedIsLeftAloneAndNotWrittenOver) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        SaveFault fault;
        bool needsUnprivileged; // root opens every file whatever its permissions
    };
    const Case cases[] = {
        {"a link that leads nowhere",
         [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone", p); }, SaveFault::BrokenLink,
         false},
        {"a link round in a loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         SaveFault::BrokenLink, false},
        {"no permission to read",
         [](const fs::path& p) {
             WriteBytes(p, NrbfWriter::Write(GameSave{}));
             fs::permissions(p, fs::perms::none);
         },
         SaveFault::NoPermission, true},
        {"too many open files", [](const fs::path& p) { WriteBytes(p, "a good save, we cannot tell"); },
         SaveFault::TooManyFiles, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsUnprivileged && ::geteuid() == 0) continue;
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveLoad::SetDataDirectory(dir);
        SaveLoad::save = std::make_unique<GameSave>();
        Save::current = nullptr;
        told.clear();
        c.make(file());
        const auto before = fs::symlink_status(file()).type();
        const std::string bytes = fs::is_symlink(file()) ? fs::read_symlink(file()).string() : "";
        if (c.fault == SaveFault::TooManyFiles)
            WithoutFreeDescriptors([] { EXPECT_THROW(SaveLoad::Load(), SaveOpenError); });
        else
            EXPECT_THROW(SaveLoad::Load(), SaveOpenError);
        EXPECT_FALSE(SaveLoad::HasUnreadableFile());
        EXPECT_TRUE(SaveLoad::HasUnopenedFile());
        Save::current = &SaveLoad::LoadOrCreate();
        SaveLoad::SaveGame();
        Save::current->money = 5;
        SaveLoad::SaveGame();
        EXPECT_EQ(fs::symlink_status(file()).type(), before) << "the file is where it was";
        if (!bytes.empty()) {
            EXPECT_EQ(fs::read_symlink(file()).string(), bytes);
        }
        if (c.fault == SaveFault::TooManyFiles) {
            EXPECT_EQ(Bytes(file()), "a good save, we cannot tell");
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "data.save.unreadable"))) << "nothing kept aside";
        ASSERT_EQ(told.size(), 1u) << "told once, not at every save";
        EXPECT_TRUE(told[0].fileUnopened);
        EXPECT_EQ(told[0].fault, c.fault);
        EXPECT_NE(told[0].detail.find(file().string()), std::string::npos) << told[0].detail;
        fs::permissions(dir, fs::perms::owner_all);
        if (fs::is_regular_file(fs::symlink_status(file())))
            fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    }
}

// Progress that could not be written is told on screen once for each failure, with its reason; the
// game goes on, and the next save that succeeds ends the failure.
TEST_F(SaveLoadTest, AFailedSaveIsToldOncePerFailure) {
    StartUp();
    ASSERT_TRUE(told.empty());
    const fs::path moved = dir.string() + ".moved";
    fs::rename(dir, moved);
    Save::current->money = 1;
    SaveLoad::SaveGame();
    SaveLoad::SaveGame();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_FALSE(told[0].fileUnopened);
    EXPECT_EQ(told[0].fault, SaveFault::FolderGone);
    ASSERT_TRUE(SaveLoad::CurrentFailure());
    EXPECT_EQ(errors.size(), 2u) << "each failed save is still logged";

    // A disk that takes no more: the file size limit stands in for it, for root as for anyone.
    fs::rename(moved, dir);
    WithFileSizeLimit(64, [] { SaveLoad::SaveGame(); });
    ASSERT_EQ(told.size(), 2u) << "another reason is another failure";
    EXPECT_EQ(told[1].fault, SaveFault::TooLarge);

    SaveLoad::SaveGame();
    EXPECT_FALSE(SaveLoad::CurrentFailure()) << "saved again";
    EXPECT_EQ(SaveLoad::ReadFile(file())->saves[0].money, 1);
    fs::remove_all(dir);
    SaveLoad::SaveGame();
    EXPECT_EQ(told.size(), 3u) << "a new failure after a good save is told again";

    // A record too large for the reader to take back is not written at all.
    fs::create_directories(dir);
    SaveLoad::SaveGame();
    const std::string good = Bytes(file());
    Save::current->lang = std::string(SaveLoad::MaxFileSize, 'x');
    SaveLoad::SaveGame();
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[3].fault, SaveFault::TooLarge);
    EXPECT_EQ(Bytes(file()), good);
}

// The lock is held on the folder, not its name: with the folder renamed and a new one made under
// the name, saves still go into the locked folder and nothing is written into the new one.
TEST_F(SaveLoadTest, WritesGoToTheLockedFolderWhateverItsNameNowStandsFor) {
    std::string error;
    auto lock = DataFolderLock::Take(dir, error);
    ASSERT_TRUE(lock) << error;
    StartUp();
    const fs::path moved = dir.string() + ".moved";
    fs::rename(dir, moved);
    fs::create_directories(dir);
    Save::current->money = 31;
    SaveLoad::SaveGame();
    EXPECT_TRUE(told.empty()) << (told.empty() ? "" : told[0].detail);
    EXPECT_TRUE(fs::is_empty(dir)) << "the new folder under the old name is not the game's";
    EXPECT_EQ(SaveLoad::ReadFile(moved / "data.save")->saves[0].money, 31);
    // Reads and the keeping aside of a damaged file go there too.
    WriteBytes(moved / "data.save", "damaged");
    SaveLoad::save = std::make_unique<GameSave>();
    Save::current = &SaveLoad::LoadOrCreate();
    SaveLoad::SaveGame();
    EXPECT_EQ(Bytes(moved / "data.save.unreadable"), "damaged");
    EXPECT_TRUE(fs::is_empty(dir));
    lock.reset();
    fs::remove_all(moved);
}

// Start-up clears what a killed writer of the game left, and nothing that only looks like it.
TEST_F(SaveLoadTest, StartUpRemovesOnlyTheGamesOwnTemporaryFiles) {
    const std::pair<const char*, bool> files[] = {
        {"data.save.tmp.0123456789abcdef", true},
        {"achievements.json.tmp.fedcba9876543210", true},
        {"settings.json.tmp.00112233445566aa", true},
        {"data.save.tmp-backup", false},
        {"data.save.tmp", false},
        {"data.save.tmp.0123456789abcde", false},
        {"data.save.tmp.0123456789abcdef0", false},
        {"data.save.tmp.0123456789ABCDEF", false},
        {"achievements.json.tmp.my-notes", false},
        {"settings.json", false},
        {"other.json.tmp.0123456789abcdef", false},
        {"data.save", false},
    };
    for (const auto& [name, removed] : files)
        WriteBytes(dir / name, "x");
    fs::create_directory(dir / "settings.json.tmp.aaaaaaaaaaaaaaaa");
    std::string error;
    auto lock = DataFolderLock::Take(dir, error);
    ASSERT_TRUE(lock) << error;
    for (const auto& [name, removed] : files)
        EXPECT_EQ(fs::exists(dir / name), !removed) << name;
    EXPECT_TRUE(fs::is_directory(dir / "settings.json.tmp.aaaaaaaaaaaaaaaa")) << "only files are removed";

    // What a write leaves while it runs has a name the next start removes.
    lock.reset();
    const pid_t child = ::fork();
    if (child == 0) {
        for (;;)
            SaveLoad::WriteFile(dir / "settings.json", std::string(1 << 20, ' '));
    }
    bool seen = false;
    for (int i = 0; i < 2000 && !seen; ++i)
        for (const auto& e : fs::directory_iterator(dir))
            seen = seen || DataFolderLock::IsTemporaryName(e.path().filename().string());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(seen) << "a write's temporary name is one of the game's own";
}

} // namespace
