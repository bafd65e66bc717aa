/*
 * Reads a PNG's pixel size from its first 24 bytes, without decoding the picture, and works out
 * how small a copy is enough for the size it is drawn at. Both the path that starts from a picture
 * name and the one that starts from bytes in memory go through the same header parser, then apply
 * the same limit per side. Lookups by name share one mutex-guarded cache, keyed by resolved path,
 * that remembers failures as well as sizes.
 */
#include "engine/render/PictureSize.h"

#include "engine/core/AssetStore.h"
#include "engine/core/FileRead.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

namespace mb {

namespace {
uint32_t BigEndian32(const unsigned char* p) {
    // Each byte is widened before its shift, as a plain int could overflow at 24 bits. Bytes 0, 0,
    // 4, 0 give 1024.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
} // namespace

std::optional<PixelSize> PictureSize::FromPngHeader(const unsigned char* b, size_t size) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
    if (size < 24 || std::memcmp(b, signature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return std::nullopt;
    uint32_t w = BigEndian32(b + 16), h = BigEndian32(b + 20);
    // PNG limits dimensions to 2^31-1; zero is invalid.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    // Both values fit an int after the range check above.
    return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

std::string PictureSize::CheckPng(const std::string& bytes) {
    auto size = FromPngHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!size) return "not a PNG picture";
    // A side of exactly kMaxPictureSide passes.
    if (size->width > kMaxPictureSide || size->height > kMaxPictureSide)
        return "a picture of " + std::to_string(size->width) + " x " + std::to_string(size->height) +
               " is larger than " + std::to_string(kMaxPictureSide) + " on a side";
    return {};
}

PixelSize PictureSize::KeptFor(PixelSize picture, DrawnSize drawn) {
    const int w = picture.width, h = picture.height;
    // Sizes of zero or less return the picture unchanged, which also keeps zero out of the
    // divisions below.
    if (w <= 0 || h <= 0 || drawn.width <= 0 || drawn.height <= 0) return picture;
    PixelSize kept{std::min(w, drawn.width), std::min(h, drawn.height)};
    if (drawn.keepAspect) {
        // Both ways by the larger of the two shares, so it still covers the larger side drawn.
        const double f = std::min(
            1.0, std::max(static_cast<double>(drawn.width) / w, static_cast<double>(drawn.height) / h));
        // A 1000 x 500 picture drawn at 500 x 400 has shares 0.5 and 0.8, so it is kept at 800 x
        // 400. That is 320000 texels, just under two thirds of 500000, so the copy is used.
        kept = {std::max(1, static_cast<int>(std::ceil(w * f))),
                std::max(1, static_cast<int>(std::ceil(h * f)))};
    }
    // A copy a little smaller is not worth its decoding time, nor its blur.
    if (static_cast<double>(kept.width) * kept.height > 2.0 / 3 * static_cast<double>(w) * h) return picture;
    return kept;
}

std::optional<PixelSize> PictureSize::Of(const AssetStore& assets, const std::string& picture,
                                         std::string* error) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<PixelSize>> cache;
    // Any ".." is refused, even inside a longer name, and a refused name never reaches the cache.
    if (picture.empty() || picture.find("..") != std::string::npos) {
        if (error) *error = "'" + picture + "' is not a picture name";
        return std::nullopt;
    }
    std::string path = assets.PathOf("textures/" + picture + ".png");
    {
        // The lock covers the lookup only, so file reading does not hold up other threads. Two may
        // read the same file at once; the later store simply overwrites.
        std::lock_guard lock(mutex);
        if (auto it = cache.find(path); it != cache.end()) {
            if (!it->second && error) *error = "textures/" + picture + ".png is missing or not a PNG";
            return it->second;
        }
    }
    std::string why = NotARegularFile(path);
    unsigned char head[24] = {};
    std::optional<PixelSize> size;
    if (why.empty()) {
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(head), sizeof head);
        // A failed open or a file under 24 bytes leaves the stream failed, which gives nullopt.
        size = in ? FromPngHeader(head, sizeof head) : std::nullopt;
        if (size && (size->width > kMaxPictureSide || size->height > kMaxPictureSide)) size.reset();
    }
    if (!size && error)
        *error = why.empty() ? "textures/" + picture + ".png is missing, not a PNG or larger than " +
                                   std::to_string(kMaxPictureSide) + " on a side"
                             : why;
    std::lock_guard lock(mutex);
    cache[path] = size;
    return size;
}

} // namespace mb
