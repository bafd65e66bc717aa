/*
 * Finds a sound's length, sample rate and channel count from a few small reads, without decoding
 * audio. Load turns a name into a file under audio/ and hands it to Probe, which picks the WAVE or
 * Ogg reader by the first four bytes; the finished clip is then shared through a process-wide
 * cache. The readers fill the clip as they go and return false with a reason, to which Probe adds
 * the path before dropping the half-filled clip.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/FileRead.h"

#include "engine/core/AssetStore.h"

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace mb {

namespace {
// Assembles the bytes by hand, so the result depends neither on the host's byte order nor on the
// alignment of p.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint64_t Le64(const unsigned char* p) {
    return uint64_t(Le32(p)) | (uint64_t(Le32(p + 4)) << 32);
}

// Returns fewer bytes than asked when the file ends early, so callers must check the size before
// indexing. The clear() is needed because such a short read leaves the stream failed, and the next
// seek would fail too.
std::vector<unsigned char> ReadRange(std::ifstream& in, std::streamoff from, size_t count) {
    std::vector<unsigned char> buf(count);
    in.clear();
    in.seekg(from);
    in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(count));
    buf.resize(static_cast<size_t>(in.gcount()));
    return buf;
}

bool ProbeWav(std::ifstream& in, AudioClip& clip, std::string& error) {
    auto head = ReadRange(in, 0, 12);
    if (head.size() < 12 || std::memcmp(head.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAVE file";
        return false;
    }
    // Chunks start after the 12-byte RIFF header. Unknown ones are stepped over, and the guard
    // bounds the walk to 64 chunks.
    std::streamoff at = 12;
    uint32_t byteRate = 0;
    for (int guard = 0; guard < 64; ++guard) {
        auto chunk = ReadRange(in, at, 8);
        if (chunk.size() < 8) break;
        uint32_t size = Le32(chunk.data() + 4);
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
            auto fmt = ReadRange(in, at + 8, 16);
            if (fmt.size() < 16) break;
            clip.channels = Le16(fmt.data() + 2);
            clip.sampleRate = static_cast<int>(Le32(fmt.data() + 4));
            byteRate = Le32(fmt.data() + 8);
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            if (byteRate == 0) {
                error = "WAVE data before its format, or a zero byte rate";
                return false;
            }
            // The length is data bytes over bytes per second: 352800 bytes at 176400 per second
            // give 2 s.
            clip.duration = static_cast<double>(size) / byteRate;
            return true;
        }
        // Chunks are padded to an even length that the size field leaves out: a 5-byte chunk at 36
        // puts the next one at 36 + 8 + 5 + 1 = 50.
        at += 8 + static_cast<std::streamoff>(size) + (size & 1);
    }
    error = "WAVE file without format and data chunks";
    return false;
}

// Ogg: the first page carries the codec's identification header (sample rate), the last page's
// granule position the stream's length in samples.
bool ProbeOgg(std::ifstream& in, std::streamoff fileSize, AudioClip& clip, std::string& error) {
    auto first = ReadRange(in, 0, 512);
    if (first.size() < 28 + 19) {
        error = "Ogg file too short";
        return false;
    }
    // Byte 26 counts the entries of the segment table that follows the 27-byte page header; with
    // one entry the payload starts at 28. The check below guarantees 19 payload bytes, enough for
    // every field read from p.
    size_t segments = first[26];
    size_t payload = 27 + segments;
    if (payload + 19 > first.size()) {
        error = "damaged first Ogg page";
        return false;
    }
    // Ogg files may interleave several streams, so the serial number tells this stream's pages
    // from the others.
    uint32_t serial = Le32(first.data() + 14);
    const unsigned char* p = first.data() + payload;
    uint64_t preSkip = 0;
    if (p[0] == 1 && std::memcmp(p + 1, "vorbis", 6) == 0) {
        clip.channels = p[11];
        clip.sampleRate = static_cast<int>(Le32(p + 12));
    } else if (std::memcmp(p, "OpusHead", 8) == 0) {
        clip.channels = p[9];
        preSkip = Le16(p + 10);
        clip.sampleRate = 48000; // Opus granules always count 48 kHz samples
    } else {
        error = "Ogg stream is neither Vorbis nor Opus";
        return false;
    }
    if (clip.sampleRate <= 0) {
        error = "zero sample rate";
        return false;
    }
    // Scan backwards from the end for the last page of this stream.
    const std::streamoff window = 65536;
    // Neighbouring windows overlap by 27 bytes, one page header, so a header cut by a window's
    // start is found whole in the next window. Usually the first 64 KiB from the end suffice.
    for (std::streamoff end = fileSize; end > 0; end -= window - 27) {
        std::streamoff start = std::max<std::streamoff>(0, end - window);
        auto buf = ReadRange(in, start, static_cast<size_t>(end - start));
        // The index is unsigned, so the loop ends by the break at 0 before --i could wrap. A
        // buffer under 27 bytes gets one pass that matches nothing.
        for (size_t i = buf.size() >= 27 ? buf.size() - 27 : 0;; --i) {
            if (buf.size() >= 27 && std::memcmp(buf.data() + i, "OggS", 4) == 0 &&
                Le32(buf.data() + i + 14) == serial) {
                uint64_t granule = Le64(buf.data() + i + 6);
                // All bits set marks a page on which no packet ends; it carries no position, so
                // the search goes on to an earlier page.
                if (granule != ~uint64_t(0)) {
                    // Opus positions include the pre-skip samples that are never heard: 96312 with
                    // a pre-skip of 312 gives 96000 / 48000 = 2 s. A position below the pre-skip
                    // counts as 0 rather than wrapping.
                    clip.duration =
                        static_cast<double>(granule > preSkip ? granule - preSkip : 0) / clip.sampleRate;
                    return true;
                }
            }
            if (i == 0) break;
        }
        if (start == 0) break;
    }
    error = "no Ogg page with a stream position";
    return false;
}
} // namespace

std::optional<AudioClip> AudioClip::Probe(const std::string& path, std::string& error) {
    // A FIFO would hold the open (here and in the mixer) until something writes to it.
    if (std::string why = NotARegularFile(path); !why.empty()) {
        error = why;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    auto magic = ReadRange(in, 0, 4);
    AudioClip clip;
    clip.path = path;
    bool ok = false;
    if (magic.size() == 4 && std::memcmp(magic.data(), "OggS", 4) == 0)
        ok = ProbeOgg(in, size, clip, error);
    else if (magic.size() == 4 && std::memcmp(magic.data(), "RIFF", 4) == 0)
        ok = ProbeWav(in, clip, error);
    else
        error = "not an Ogg or WAVE file";
    if (!ok) {
        error = path + ": " + error;
        return std::nullopt;
    }
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Load(const AssetStore& assets, const std::string& name,
                                                 std::string* error) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    if (name.empty() || name.find("..") != std::string::npos) {
        if (error) *error = "'" + name + "' is not a sound name";
        return nullptr;
    }
    // Held through the probe as well, so two threads asking for the same new sound read its
    // headers once.
    std::lock_guard lock(mutex);
    // The root is part of the key, so stores with different folders don't get each other's clips.
    std::string key = assets.Root() + "\n" + name;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string file;
    // An .ogg wins over a .wav of the same name; the empty ending comes last and accepts a name
    // that already has its extension.
    for (const char* ext : {".ogg", ".wav", ""})
        if (assets.Exists("audio/" + name + ext)) {
            file = "audio/" + name + ext;
            break;
        }
    if (file.empty()) {
        if (error) *error = "no sound audio/" + name + ".ogg or .wav";
        return nullptr;
    }
    std::string why;
    auto clip = Probe(assets.PathOf(file), why);
    // Failures are not cached, so a later call looks at the disk again.
    if (!clip) {
        if (error) *error = why;
        return nullptr;
    }
    clip->name = name;
    auto shared = std::make_shared<const AudioClip>(std::move(*clip));
    cache[key] = shared;
    return shared;
}

} // namespace mb
