#include "game/state/SaveLoad.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "game/state/DataFolderLock.h"
#include "game/state/MissingContainerError.h"
#include "game/state/NrbfReader.h"
#include "game/state/NrbfWriter.h"
#include "game/state/SaveOpenError.h"
#include "game/state/UnreadableSaveError.h"

std::unique_ptr<GameSave> SaveLoad::save = std::make_unique<GameSave>();
std::filesystem::path SaveLoad::directory = ".";
bool SaveLoad::unreadableFile = false;
std::string SaveLoad::unreadableWhy;
std::string SaveLoad::keptAs;
std::optional<SaveFailure> SaveLoad::unopened;
std::optional<SaveFailure> SaveLoad::failure;
std::function<void(const SaveFailure&)> SaveLoad::onFailure;

namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

std::system_error Failed(const std::string& what, const std::filesystem::path& path, int error) {
    return std::system_error(error, std::generic_category(), what + " " + path.string());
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

// The folder of a file, to work in by descriptor: the locked one when this process holds the lock
// on it, else the folder as it is opened now, so that every step of one read or write happens in
// one and the same folder whatever is renamed meanwhile.
class Folder {
public:
    explicit Folder(const std::filesystem::path& file)
        : path(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path()),
          name(file.filename().string()), fd(DataFolderLock::Descriptor(path)), owned(-1) {
        if (fd >= 0) return;
        owned.Reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        fd = owned.Get();
    }
    bool Opened() const { return fd >= 0; }
    int Fd() const { return fd; }

    const std::filesystem::path path;
    const std::string name;

private:
    int fd;
    FileDescriptor owned;
};

std::unique_ptr<GameSave> ReadStream(const std::filesystem::path& path, std::string_view bytes) {
    try {
        return NrbfReader::Read(bytes);
    } catch (const UnreadableSaveError& e) {
        throw UnreadableSaveError(path.string() + ": " + e.what());
    }
}

} // namespace

void SaveLoad::SetDataDirectory(const std::filesystem::path& dir) {
    directory = dir;
    unreadableFile = false;
    unreadableWhy.clear();
    keptAs.clear();
    unopened.reset();
    failure.reset();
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

bool SaveLoad::ReadBytes(const std::filesystem::path& path, std::string& bytes, std::uintmax_t limit) {
    const Folder folder(path);
    if (!folder.Opened()) {
        if (errno == ENOENT) return false;
        throw SaveOpenError(Reason("cannot open the folder of", path, errno), errno);
    }
    // Non-blocking, so a FIFO at the path is refused below instead of waiting for a writer.
    FileDescriptor fd(
        ::openat(folder.Fd(), folder.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::fstatat(folder.Fd(), folder.name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        throw SaveOpenError(Reason("cannot open", path, error), error);
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) throw SaveOpenError(Reason("cannot open", path, errno), errno);
    // Opened and found to be no file at all: no save stands there, so it is kept aside like a damaged one.
    if (!S_ISREG(info.st_mode))
        throw UnreadableSaveError(path.string() + " is " + mb::FileKindName(info.st_mode) + ", not a file");
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        throw UnreadableSaveError(path.string() + " is too large to be a save file");
    }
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
    return true;
}

std::unique_ptr<GameSave> SaveLoad::ReadFile(const std::filesystem::path& path) {
    std::string bytes;
    if (!ReadBytes(path, bytes, MaxFileSize))
        throw SaveOpenError(Reason("cannot open", path, ENOENT), ENOENT);
    return ReadStream(path, bytes);
}

void SaveLoad::Load() {
    const std::filesystem::path path = FilePath();
    std::string bytes;
    try {
        if (!ReadBytes(path, bytes, MaxFileSize)) return;
        save = ReadStream(path, bytes);
    } catch (const SaveOpenError& e) {
        // Nothing was read, so nothing says the file is damaged: it may be a good save.
        // A name that stands but cannot be opened as missing is a link that leads nowhere.
        const SaveFault fault = e.error == ENOENT ? SaveFault::BrokenLink : FaultOf(e.error);
        unopened = SaveFailure{true, fault, e.what()};
        throw;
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
        throw Failed("cannot keep the unreadable save file", path, errno);
    }
    unreadableFile = false;
    keptAs = aside.filename().string();
    mb::LogError("the save file could not be read (" + unreadableWhy + "); it is kept as " + aside.string() +
                 " and a new save was started");
}

bool SaveLoad::KeepAside(const std::filesystem::path& path, std::filesystem::path& aside) {
    const Folder folder(path);
    if (!folder.Opened()) return false;
    const char* name = folder.name.c_str();
    for (int n = 0; n < 10000; ++n) {
        aside = path;
        aside += n == 0 ? std::string(".unreadable") : ".unreadable." + std::to_string(n);
        const std::string asideName = aside.filename().string();
        // Never over an earlier kept file, nor into a directory that stands at the name.
        if (::renameat2(folder.Fd(), name, folder.Fd(), asideName.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system without the no-replace rename: a hard link cannot replace either.
        if (::linkat(folder.Fd(), name, folder.Fd(), asideName.c_str(), 0) == 0) {
            ::unlinkat(folder.Fd(), name, 0);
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

SaveFault SaveLoad::FaultOf(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return SaveFault::DiskFull;
    case EROFS:
        return SaveFault::ReadOnly;
    case EACCES:
    case EPERM:
        return SaveFault::NoPermission;
    case ENOENT:
    case ENOTDIR:
    case ESTALE:
        return SaveFault::FolderGone;
    case EMFILE:
    case ENFILE:
        return SaveFault::TooManyFiles;
    case ELOOP:
        return SaveFault::BrokenLink;
    case EFBIG:
        return SaveFault::TooLarge;
    default:
        return SaveFault::Other;
    }
}

void SaveLoad::Report(SaveFailure failed) {
    mb::LogError("saving the game failed: " + failed.detail);
    // Told once: the same failure again (every purchase on a full disk) is not news.
    if (failure && failure->fault == failed.fault && failure->fileUnopened == failed.fileUnopened) return;
    failure = failed;
    if (onFailure) onFailure(*failure);
}

void SaveLoad::SaveGame() {
    try {
        if (!save) throw MissingContainerError();
        if (save->saves.Empty() && Save::current != nullptr) {
            AddToList(std::make_unique<Save>(*Save::current));
            Save::current = &save->saves[0];
        }
        if (unopened) {
            SaveFailure refused = *unopened;
            refused.detail += "; it is left as it is and not written over this run";
            return Report(std::move(refused));
        }
        KeepUnreadableFile();
        WriteFile(FilePath(), NrbfWriter::WriteWithinLimits(*save));
        failure.reset();
    } catch (const std::system_error& e) {
        Report({false, FaultOf(e.code().value()), e.what()});
    } catch (const std::length_error& e) {
        Report({false, SaveFault::TooLarge, e.what()});
    } catch (const std::exception& e) {
        Report({false, SaveFault::Other, e.what()});
    } catch (...) {
        Report({false, SaveFault::Other, "an unknown failure"});
    }
}

void SaveLoad::WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    const Folder folder(path);
    if (!folder.Opened()) throw Failed("cannot open the folder of", path, errno);

    // A name of this write's own beside the file: created exclusively (never an existing file,
    // never through a link someone placed there), so another writer can neither truncate it nor
    // rename it away half written.
    static std::mt19937_64 names{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    std::string temporary;
    FileDescriptor fd(-1);
    for (int attempt = 0; attempt < 100 && fd.Get() < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp.%016llx", static_cast<unsigned long long>(names()));
        temporary = folder.name + suffix;
        fd.Reset(::openat(folder.Fd(), temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (fd.Get() < 0 && errno != EEXIST) break;
    }
    if (fd.Get() < 0) throw Failed("cannot create", folder.path / temporary, errno);
    const auto fail = [&](const std::string& what, const std::filesystem::path& about) {
        const int error = errno;
        if (fd.Get() >= 0) ::close(fd.Release());
        ::unlinkat(folder.Fd(), temporary.c_str(), 0);
        throw Failed(what, about, error);
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("cannot write", folder.path / temporary);
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.Get()) != 0) fail("cannot flush", folder.path / temporary);
    if (::close(fd.Release()) != 0) fail("cannot close", folder.path / temporary);
    if (::renameat(folder.Fd(), temporary.c_str(), folder.Fd(), folder.name.c_str()) != 0)
        fail("cannot replace", path);

    // The rename itself lives in the directory; without this a power cut could still lose it.
    if (::fsync(folder.Fd()) != 0) throw Failed("cannot flush the directory of", path, errno);
}
