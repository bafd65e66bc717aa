#pragma once
#include <cstddef>
#include <string>

namespace mb {

// Reads a whole regular file. A FIFO, device, socket or directory at the path is refused at
// once with a message naming the path and what stands there, never waited on (the file is
// opened non-blocking and its type checked before any read); so is a file over `limit` bytes.
// `error` is empty when the path does not exist at all, so callers can tell "missing" apart.
bool ReadRegularFile(const std::string& path, std::string& out, std::string& error,
                     size_t limit = static_cast<size_t>(-1));

// Empty when `path` names a regular file (links followed) or nothing at all; otherwise why it
// cannot be read as one, naming the path. For readers that must hand a path to a library.
std::string NotARegularFile(const std::string& path);

// The largest side of a picture (texture, video frame) the game decodes: larger ones are refused
// from their header, before their pixels take memory (30000 x 30000 would take 3.6 GB).
constexpr int kMaxPictureSide = 8192;

// "a FIFO", "a directory", ... for the type bits of st_mode.
const char* FileKindName(unsigned mode);

} // namespace mb
