/*
 * Reads whole regular files through POSIX calls and says in words why a path cannot be read.
 * ReadRegularFile opens first and then checks type and size on the descriptor, while
 * NotARegularFile looks only at the path.
 */
#include "engine/core/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mb {

const char* FileKindName(unsigned mode) {
    switch (mode & S_IFMT) {
    case S_IFREG:
        return "a file";
    case S_IFDIR:
        return "a directory";
    case S_IFIFO:
        return "a FIFO";
    case S_IFSOCK:
        return "a socket";
    case S_IFCHR:
    case S_IFBLK:
        return "a device";
    case S_IFLNK:
        return "a symbolic link";
    default:
        return "not a file";
    }
}

std::string NotARegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR means that a parent in the path is not a directory, so nothing can exist there
        // either.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return path + ": " + std::strerror(errno);
    }
    if (S_ISREG(st.st_mode)) return {};
    return path + " is " + FileKindName(st.st_mode) + ", not a file";
}

bool ReadRegularFile(const std::string& path, std::string& out, std::string& error, size_t limit) {
    error.clear();
    out.clear();
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Only ENOENT leaves `error` empty here; a caller sees other failures as a file that
        // cannot be read.
        if (errno != ENOENT) error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is " + FileKindName(st.st_mode) + ", not a file";
        ::close(fd);
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        error = path + " is " + std::to_string(st.st_size) + " bytes, more than the " +
                std::to_string(limit) + " it may be";
        ::close(fd);
        return false;
    }
    // Regular files never block; clear the flag anyway so a short read is a real end of file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            // `out` may hold part of the file by now, so callers must go by the return value.
            return false;
        }
        if (n == 0) break;
        // Checked again because the file can grow after fstat: with a limit of 100 and 90 bytes
        // held, a read of 20 is refused before it is appended.
        if (out.size() + static_cast<size_t>(n) > limit) {
            error = path + " grew past the " + std::to_string(limit) + " bytes it may be";
            ::close(fd);
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

} // namespace mb
