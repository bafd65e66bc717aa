#pragma once
#include <optional>
#include <string>

namespace mb {

class AssetStore;

struct PixelSize {
    int width = 0;
    int height = 0;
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
};

} // namespace mb
