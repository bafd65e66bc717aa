#pragma once
#include <filesystem>
#include <memory>
#include <string>

// An advisory lock on the data folder, held by the running game and by the save tool while it
// writes, so that a second game or the tool says plainly that the folder is in use instead of
// writing over the first one's save. The lock goes with the process, however it ends.
//
// The lock is held on the folder that was opened, not on its name: renamed, with a new folder made
// under the old name, the locked folder is still the one written to. SaveLoad therefore reads and
// writes the files of a folder locked here through the lock's own descriptor (see Descriptor).
class DataFolderLock {
public:
    // nullptr with the reason in `error` when another process holds the folder or it cannot be
    // opened. Temporary files that a killed writer left behind are removed once the lock is held:
    // only the names the game's own writers give them (see IsTemporaryName).
    static std::unique_ptr<DataFolderLock> Take(const std::filesystem::path& folder, std::string& error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // The descriptor of the folder this process holds locked under the name `folder` (as it was
    // named to Take; "" and "." are the same), or -1 when it holds none there.
    static int Descriptor(const std::filesystem::path& folder);

    // Whether `name` is one the game's writers give a file while they write it: a stored file's
    // name followed by ".tmp." and sixteen hexadecimal digits (SaveLoad::WriteFile).
    static bool IsTemporaryName(const std::string& name);

private:
    DataFolderLock(int fd, std::filesystem::path folder) : fd_(fd), folder_(std::move(folder)) {}
    int fd_;
    std::filesystem::path folder_;
};
