#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "game/state/GameSave.h"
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
// bytes are still there to be rescued, and an earlier kept file is never replaced.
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
    // previous file as it was and goes to the engine's error log.
    static void SaveGame();

    // Moves an unreadable file noted by Load aside to the first free kept name and logs one line
    // saying why it could not be read and where it is kept; does nothing when none is noted.
    // Throws std::runtime_error when the move fails, and then keeps the note.
    static void KeepUnreadableFile();
    static bool HasUnreadableFile();
    // The name the damaged file of this run was kept under ("data.save.unreadable.1"), empty when
    // none was; the main menu tells the player once.
    static const std::string& KeptUnreadableFile() { return keptAs; }
    static void ForgetKeptUnreadableFile() { keptAs.clear(); }

    // Reads a container from any file; throws UnreadableSaveError saying why it cannot.
    static std::unique_ptr<GameSave> ReadFile(const std::filesystem::path& path);

    // Replaces path's content with bytes so that a crash or kill at any moment leaves either the old or
    // the new content: the bytes go to a temporary file beside it, are flushed to the disk, the
    // temporary file is renamed over path and the rename is flushed too. The temporary file has a
    // name of its own for each write, is created exclusively and never through a link, so two
    // writers never share one. Throws std::runtime_error with the reason; path is then untouched.
    static void WriteFile(const std::filesystem::path& path, std::string_view bytes);

    // A file larger than this is not a save file; it is reported unreadable without being read whole.
    static constexpr std::uintmax_t MaxFileSize = 16u << 20;

    // Renames path to the first free name of path.unreadable, path.unreadable.1, ... without ever
    // replacing what stands at a name; false with errno set when it cannot.
    static bool KeepAside(const std::filesystem::path& path, std::filesystem::path& aside);

private:
    static std::filesystem::path directory;
    static bool unreadableFile;
    static std::string unreadableWhy;
    static std::string keptAs;
};
