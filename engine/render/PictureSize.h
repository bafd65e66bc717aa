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
    // nullopt with the reason in `error` when the file is missing or not a PNG.
    static std::optional<PixelSize> Of(const AssetStore& assets, const std::string& picture,
                                       std::string* error = nullptr);
    // The same for a file's first bytes (at least 24).
    static std::optional<PixelSize> FromPngHeader(const unsigned char* bytes, size_t size);
};

} // namespace mb
