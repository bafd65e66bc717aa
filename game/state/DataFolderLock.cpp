/*
 * Takes an exclusive flock on an opened folder, removes leftover temporaries through that same
 * descriptor, and lists the descriptor under a normalised path. Descriptor finds it again by
 * putting its argument through the same Key, so both sides must keep using that function. The list
 * is shared by the whole process, and an entry lives exactly as long as its DataFolderLock.
 */
#include "game/state/DataFolderLock.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The files the game writes through SaveLoad::WriteFile, whose temporaries a killed writer may leave.
constexpr std::array<std::string_view, 3> kStoredFiles = {"data.save", "achievements.json", "settings.json"};
constexpr std::string_view kTemporaryMark = ".tmp.";
constexpr std::size_t kTemporaryDigits = 16;

// The locks this process holds, so that readers and writers of a locked folder use its descriptor.
std::vector<std::pair<std::filesystem::path, int>>& Held() {
    static std::vector<std::pair<std::filesystem::path, int>> held;
    return held;
}

std::filesystem::path Key(const std::filesystem::path& folder) {
    // Works on the text alone: "saves/./a/" and "saves/a" give one key, but a symbolic link or an
    // absolute spelling of a relative path gives another. The size test below keeps "/" from being
    // stripped to nothing.
    std::filesystem::path key = (folder.empty() ? std::filesystem::path(".") : folder).lexically_normal();
    std::string text = key.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text.empty() ? std::filesystem::path(".") : std::filesystem::path(text);
}

} // namespace

bool DataFolderLock::IsTemporaryName(const std::string& name) {
    for (std::string_view stored : kStoredFiles) {
        // For "data.save" this is 9 + 5 + 16 = 30. Comparing the whole length first keeps both
        // substr calls in range and rules out anything after the digits.
        const std::size_t length = stored.size() + kTemporaryMark.size() + kTemporaryDigits;
        if (name.size() != length || !name.starts_with(stored) ||
            std::string_view(name).substr(stored.size(), kTemporaryMark.size()) != kTemporaryMark)
            continue;
        const std::string_view digits = std::string_view(name).substr(length - kTemporaryDigits);
        if (std::all_of(digits.begin(), digits.end(),
                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
            return true;
    }
    return false;
}

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder,
                                                     std::string& error) {
    const std::filesystem::path dir = folder.empty() ? "." : folder;
    // O_CLOEXEC matters for the lock: a program started from here would otherwise inherit the
    // descriptor and keep the folder locked after this process ends.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the data folder " + dir.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because close may change errno.
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK
                    ? "the data folder " + dir.string() +
                          " is in use by another Mossbrew (the game or the save tool)"
                    : "cannot lock the data folder " + dir.string() + ": " + std::strerror(why);
        return nullptr;
    }
    // Every writer holds this lock, so a temporary file still here belongs to one that was killed.
    // Read through the locked descriptor: the folder's name may stand for another folder by now.
    if (int listing = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); listing >= 0) {
        if (DIR* entries = ::fdopendir(listing)) {
            while (const dirent* entry = ::readdir(entries)) {
                // AT_SYMLINK_NOFOLLOW makes a link count as itself, so a link or folder with a
                // matching name fails S_ISREG and stays.
                struct stat info {};
                if (IsTemporaryName(entry->d_name) &&
                    ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
                    ::unlinkat(fd, entry->d_name, 0);
            }
            ::closedir(entries);
        } else {
            ::close(listing);
        }
    }
    Held().emplace_back(Key(dir), fd);
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd, Key(dir)));
}

int DataFolderLock::Descriptor(const std::filesystem::path& folder) {
    const std::filesystem::path key = Key(folder);
    for (const auto& [name, fd] : Held())
        if (name == key) return fd;
    return -1;
}

DataFolderLock::~DataFolderLock() {
    // The entry goes before the descriptor is closed, so Descriptor cannot hand out a number the
    // system may already have reused.
    auto& held = Held();
    held.erase(std::remove_if(held.begin(), held.end(), [this](const auto& h) { return h.second == fd_; }),
               held.end());
    ::close(fd_);
}
