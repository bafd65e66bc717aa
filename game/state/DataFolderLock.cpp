/*
 * Guards the data folder with a non-blocking flock on the directory itself, so no lock file is
 * needed. Take opens, locks and tidies the folder, then hands the descriptor to the returned
 * object, whose destructor closes it and so releases the lock.
 */
#include "game/state/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder,
                                                     std::string& error) {
    // An empty path means the working directory.
    const std::filesystem::path dir = folder.empty() ? "." : folder;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the data folder " + dir.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno.
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK
                    ? "the data folder " + dir.string() +
                          " is in use by another Mossbrew (the game or the save tool)"
                    : "cannot lock the data folder " + dir.string() + ": " + std::strerror(why);
        return nullptr;
    }
    // Every writer holds this lock, so a temporary file still here belongs to one that was killed.
    std::error_code ec;
    // With an error code, a folder that cannot be listed just skips the tidying; the lock is still
    // returned.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if ((name.starts_with("data.save.tmp") || name.starts_with("achievements.json.tmp")) &&
            entry.is_regular_file(ec))
            std::filesystem::remove(entry.path(), ec);
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    ::close(fd_);
}
