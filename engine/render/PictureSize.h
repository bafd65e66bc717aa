#pragma once
#include <optional>
#include <string>

namespace mb {

class AssetStore;

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The largest a flat picture is drawn at by the images that show it, in pixels, each way.
struct DrawnSize {
    int width = 0;
    int height = 0;
    bool keepAspect = false; // one of those images keeps the picture's shape
};

// The pixel size of a picture under textures/, read from its PNG header so that drawn bounds are
// known without a GPU (headless runs, the scene checker). Results are cached per file.
class PictureSize {
public:
    // nullopt with the reason in `error` when the file is missing, not a PNG, or larger than
    // kMaxPictureSide on a side.
    static std::optional<PixelSize> Of(const AssetStore& assets, const std::string& picture,
                                       std::string* error = nullptr);
    // The same for a file's first bytes (at least 24).
    static std::optional<PixelSize> FromPngHeader(const unsigned char* bytes, size_t size);
    // Empty when a PNG file's bytes may be decoded; otherwise why not (not a PNG, too large).
    static std::string CheckPng(const std::string& bytes);
    // The size a picture of `picture` pixels is best kept at when it is drawn at `drawn` at the
    // largest: a texel a pixel (each way, or with its own shape where an image keeps that), and
    // never larger than itself. Its own size where that would not save a third of its texels.
    static PixelSize KeptFor(PixelSize picture, DrawnSize drawn);
};

} // namespace mb
