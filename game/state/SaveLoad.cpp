#include "game/state/SaveLoad.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "engine/core/Log.h"
#include "game/state/MissingContainerError.h"
#include "game/state/NrbfReader.h"
#include "game/state/NrbfWriter.h"
#include "game/state/UnreadableSaveError.h"

std::unique_ptr<GameSave> SaveLoad::save = std::make_unique<GameSave>();
std::filesystem::path SaveLoad::directory = ".";
bool SaveLoad::unreadableFile = false;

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

private:
    int fd;
};

} // namespace

void SaveLoad::SetDataDirectory(const std::filesystem::path& dir) {
    directory = dir;
    unreadableFile = false;
}

std::filesystem::path SaveLoad::FilePath() {
    return directory / "data.save";
}

std::unique_ptr<GameSave> SaveLoad::ReadFile(const std::filesystem::path& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) throw UnreadableSaveError(Reason("cannot open", path, errno));
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) throw UnreadableSaveError(Reason("cannot read", path, errno));
    if (!S_ISREG(info.st_mode)) throw UnreadableSaveError(path.string() + " is not a file");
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
    } catch (const UnreadableSaveError&) {
        unreadableFile = true;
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
    std::filesystem::path aside = path;
    aside += ".unreadable";
    if (::rename(path.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
        throw std::runtime_error(Reason("cannot keep the unreadable save file", path, errno));
    }
    unreadableFile = false;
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
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::filesystem::path parent = path.parent_path();
    if (parent.empty()) parent = ".";

    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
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
