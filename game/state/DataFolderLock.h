#pragma once
#include <filesystem>
#include <memory>
#include <string>

// An advisory lock on the data folder, held by the running game and by the save tool while it
// writes, so that a second game or the tool says plainly that the folder is in use instead of
// writing over the first one's save. The lock goes with the process, however it ends.
class DataFolderLock {
public:
    // nullptr with the reason in `error` when another process holds the folder or it cannot be
    // opened. Temporary files that a killed writer left behind are removed once the lock is held.
    static std::unique_ptr<DataFolderLock> Take(const std::filesystem::path& folder, std::string& error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};
