#include "game/state/SaveLoad.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "game/state/MissingContainerError.h"
#include "game/state/NrbfReader.h"
#include "game/state/NrbfWriter.h"
#include "game/state/UnreadableSaveError.h"

std::unique_ptr<GameSave> SaveLoad::save = std::make_unique<GameSave>();
std::filesystem::path SaveLoad::directory = ".";
bool SaveLoad::unreadableFile = false;
std::string SaveLoad::unreadableWhy;
std::string SaveLoad::keptAs;

namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

// Closes a descriptor on every way out of a scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }
    int Release() { return std::exchange(fd, -1); }
    void Reset(int other) {
        if (fd >= 0) ::close(fd);
        fd = other;
    }

private:
    int fd;
};

} // namespace

void SaveLoad::SetDataDirectory(const std::filesystem::path& dir) {
    directory = dir;
    unreadableFile = false;
    unreadableWhy.clear();
    keptAs.clear();
}

Save& SaveLoad::LoadOrCreate() {
    try {
        Load();
        return GetSave();
    } catch (...) {
    }
    // Missing, damaged or empty file, or a root that is not a container: a new record in a new
    // container. A damaged file is moved aside by the next write, not overwritten.
    save = std::make_unique<GameSave>();
    save->saves.Add(std::make_unique<Save>());
    return save->saves[0];
}

std::filesystem::path SaveLoad::FilePath() {
    return directory / "data.save";
}

std::unique_ptr<GameSave> SaveLoad::ReadFile(const std::filesystem::path& path) {
    // Non-blocking, so a FIFO at the path is refused below instead of waiting for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) throw UnreadableSaveError(Reason("cannot open", path, errno));
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) throw UnreadableSaveError(Reason("cannot read", path, errno));
    if (!S_ISREG(info.st_mode))
        throw UnreadableSaveError(path.string() + " is " + mb::FileKindName(info.st_mode) + ", not a file");
    if (static_cast<std::uintmax_t>(info.st_size) > MaxFileSize) {
        throw UnreadableSaveError(path.string() + " is too large to be a save file");
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw UnreadableSaveError(Reason("cannot read", path, errno));
        if (n == 0) break; // the file shrank meanwhile; what is there is what gets read
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    try {
        return NrbfReader::Read(bytes);
    } catch (const UnreadableSaveError& e) {
        throw UnreadableSaveError(path.string() + ": " + e.what());
    }
}

void SaveLoad::Load() {
    const std::filesystem::path path = FilePath();
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found) return;
    try {
        save = ReadFile(path);
    } catch (const UnreadableSaveError& e) {
        unreadableFile = true;
        unreadableWhy = e.what();
        throw;
    }
}

Save& SaveLoad::GetSave() {
    if (!save) throw MissingContainerError();
    if (save->saves.Empty()) throw std::out_of_range("the save list holds no record");
    return save->saves[0];
}

void SaveLoad::AddToList(std::unique_ptr<Save> record) {
    if (!save) throw MissingContainerError();
    if (save->saves.Empty()) save->saves.Add(std::move(record));
}

void SaveLoad::KeepUnreadableFile() {
    if (!unreadableFile) return;
    const std::filesystem::path path = FilePath();
    std::filesystem::path aside;
    if (!KeepAside(path, aside)) {
        if (errno == ENOENT) { // gone meanwhile: nothing left to keep
            unreadableFile = false;
            return;
        }
        throw std::runtime_error(Reason("cannot keep the unreadable save file", path, errno));
    }
    unreadableFile = false;
    keptAs = aside.filename().string();
    mb::LogError("the save file could not be read (" + unreadableWhy + "); it is kept as " + aside.string() +
                 " and a new save was started");
}

bool SaveLoad::KeepAside(const std::filesystem::path& path, std::filesystem::path& aside) {
    for (int n = 0; n < 10000; ++n) {
        aside = path;
        aside += n == 0 ? std::string(".unreadable") : ".unreadable." + std::to_string(n);
        // Never over an earlier kept file, nor into a directory that stands at the name.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system without the no-replace rename: a hard link cannot replace either.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

bool SaveLoad::HasUnreadableFile() {
    return unreadableFile;
}

void SaveLoad::SaveGame() {
    try {
        if (!save) throw MissingContainerError();
        if (save->saves.Empty() && Save::current != nullptr) {
            AddToList(std::make_unique<Save>(*Save::current));
            Save::current = &save->saves[0];
        }
        KeepUnreadableFile();
        WriteFile(FilePath(), NrbfWriter::Write(*save));
    } catch (const std::exception& e) {
        mb::LogError(std::string("saving the game failed: ") + e.what());
    } catch (...) {
        mb::LogError("saving the game failed");
    }
}

void SaveLoad::WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path parent = path.parent_path();
    if (parent.empty()) parent = ".";

    // A name of this write's own beside the file: created exclusively (never an existing file,
    // never through a link someone placed there), so another writer can neither truncate it nor
    // rename it away half written.
    static std::mt19937_64 names{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    std::filesystem::path temporary;
    FileDescriptor fd(-1);
    for (int attempt = 0; attempt < 100 && fd.Get() < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp.%016llx", static_cast<unsigned long long>(names()));
        temporary = path;
        temporary += suffix;
        fd.Reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (fd.Get() < 0 && errno != EEXIST) break;
    }
    if (fd.Get() < 0) throw std::runtime_error(Reason("cannot create", temporary, errno));
    const auto fail = [&](const std::string& what, const std::filesystem::path& about) {
        const int error = errno;
        if (fd.Get() >= 0) ::close(fd.Release());
        ::unlink(temporary.c_str());
        throw std::runtime_error(Reason(what, about, error));
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("cannot write", temporary);
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.Get()) != 0) fail("cannot flush", temporary);
    if (::close(fd.Release()) != 0) fail("cannot close", temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) fail("cannot replace", path);

    // The rename itself lives in the directory; without this a power cut could still lose it.
    FileDescriptor dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 || ::fsync(dir.Get()) != 0) {
        throw std::runtime_error(Reason("cannot flush the directory of", path, errno));
    }
}
