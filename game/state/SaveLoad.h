#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/state/GameSave.h"
#include "game/state/NrbfReader.h"
#include "game/state/Save.h"

// Keeps the save container in one file, "data.save" in the data directory.
//
// Start-up does:
//     try { SaveLoad::Load(); Save::current = &SaveLoad::GetSave(); }
//     catch (const std::exception&) { Save::current = nullptr; }
//     if (!Save::current) { SaveLoad::AddToList(std::make_unique<Save>()); Save::current =
//     &SaveLoad::GetSave(); } SaveLoad::SaveGame();
// and from then on every change to *Save::current that should last is followed by SaveGame().
//
// A file that exists but cannot be read is never overwritten: Load remembers it, and the next
// SaveGame first moves it aside to the first free name of "data.save.unreadable",
// "data.save.unreadable.1", ".2", ... through KeepUnreadableFile, so a damaged or foreign file's
// bytes are still there to be rescued, and an earlier kept file is never replaced. Only a file that
// was read and found damaged is kept aside: one that could not even be opened (too many open
// files, no permission, a broken link) may well be a good save, so it is left where it is and this
// run writes nothing over it.
//
// A failed write is logged and handed to onFailure, once for each failure: a next save that fails
// the same way is not told again, one that succeeds ends the failure.

// Why the game's progress could not be kept, as the player is told it.
enum class SaveFault {
    DiskFull,
    ReadOnly,
    NoPermission,
    FolderGone,
    TooManyFiles,
    BrokenLink,
    TooLarge,
    Other
};

struct SaveFailure {
    // The save file stands but could not be opened: it is left as it is and not written this run.
    bool fileUnopened = false;
    SaveFault fault = SaveFault::Other;
    std::string detail; // as logged: the file and the system's reason
};

class SaveLoad {
public:
    // The container: an empty one when the program starts, the one read by Load afterwards. It may be
    // set to none, after which GetSave and AddToList fail and SaveGame writes nothing.
    static std::unique_ptr<GameSave> save;

    // Where data.save lives. Forgets any unreadable file noted in the previous directory.
    static void SetDataDirectory(const std::filesystem::path& directory);
    static std::filesystem::path FilePath();

    // Start-up's load-or-create, the one for every way into the game (the start-up scene, a level
    // opened on its own): the file's first record, or a new record in a new container when the
    // file is missing, unreadable or holds none. Never throws; does not write.
    static Save& LoadOrCreate();

    // Reads the file into save. No file: nothing changes. A file that cannot be opened or read, or
    // whose root object is not a container, throws UnreadableSaveError and leaves save as it was.
    static void Load();

    // The container's first record. Throws std::out_of_range when the list is empty and
    // MissingContainerError when there is no container.
    static Save& GetSave();

    // Appends record when the list is empty; otherwise the record is dropped. Throws
    // MissingContainerError when there is no container.
    static void AddToList(std::unique_ptr<Save> record);

    // Replaces the file with a stream of save, crash-safely (see WriteFile). When the list is empty and
    // there is a current record, the list first takes a copy of it and Save::current moves to that copy,
    // so the record written is the one the game goes on changing. Never throws: a failure leaves the
    // previous file as it was, goes to the engine's error log and, once for each failure, to
    // onFailure. Writes nothing while a file Load could not open stands at the path.
    static void SaveGame();

    // Told of each new failure of SaveGame (the game shows it to the player); none in tools.
    static std::function<void(const SaveFailure&)> onFailure;
    // The failure the player was last told of and that has not ended since.
    static const std::optional<SaveFailure>& CurrentFailure() { return failure; }
    // Whether Load found a file it could not open (left alone, not written over this run).
    static bool HasUnopenedFile() { return unopened.has_value(); }

    // The player's reason for a system error number (errno) met while writing.
    static SaveFault FaultOf(int error);

    // Moves an unreadable file noted by Load aside to the first free kept name and logs one line
    // saying why it could not be read and where it is kept; does nothing when none is noted.
    // Throws std::runtime_error when the move fails, and then keeps the note.
    static void KeepUnreadableFile();
    static bool HasUnreadableFile();
    // The name the damaged file of this run was kept under ("data.save.unreadable.1"), empty when
    // none was; the main menu tells the player once.
    static const std::string& KeptUnreadableFile() { return keptAs; }
    static void ForgetKeptUnreadableFile() { keptAs.clear(); }

    // Reads a container from any file. Throws SaveOpenError when the file cannot be opened, and
    // UnreadableSaveError saying why when it is not a file or what it holds cannot be read.
    static std::unique_ptr<GameSave> ReadFile(const std::filesystem::path& path);

    // Reads a whole regular file of at most `limit` bytes into out. False when nothing stands at
    // the path; throws SaveOpenError when it cannot be opened, and UnreadableSaveError when it is
    // not a file, larger than `limit` or a read fails.
    static bool ReadBytes(const std::filesystem::path& path, std::string& out, std::uintmax_t limit);

    // Replaces path's content with bytes so that a crash or kill at any moment leaves either the old or
    // the new content: the bytes go to a temporary file beside it, are flushed to the disk, the
    // temporary file is renamed over path and the rename is flushed too. The temporary file has a
    // name of its own for each write ("NAME.tmp." and sixteen hexadecimal digits), is created
    // exclusively and never through a link, so two writers never share one. In a folder this
    // process holds a DataFolderLock on, every step goes through the lock's descriptor, so the
    // file lands in the locked folder even if its name now stands for another one. Throws
    // std::system_error with the reason; path is then untouched.
    static void WriteFile(const std::filesystem::path& path, std::string_view bytes);

    // A file larger than this is not a save file; it is reported unreadable without being read whole.
    // The writer keeps to the same limit (NrbfWriter::WriteWithinLimits).
    static constexpr std::uintmax_t MaxFileSize = NrbfReader::MaxStreamSize;

    // Renames path to the first free name of path.unreadable, path.unreadable.1, ... without ever
    // replacing what stands at a name; false with errno set when it cannot.
    static bool KeepAside(const std::filesystem::path& path, std::filesystem::path& aside);

private:
    static void Report(SaveFailure failed);

    static std::filesystem::path directory;
    static bool unreadableFile;
    static std::string unreadableWhy;
    static std::string keptAs;
    static std::optional<SaveFailure> unopened;
    static std::optional<SaveFailure> failure;
};
