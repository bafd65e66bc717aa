#pragma once
#include <GLES3/gl3.h>

#include <map>
#include <string>

namespace mb {

class AssetStore;

struct GlTexture {
    GLuint id = 0;
    int width = 0, height = 0;
};

// Pictures from textures/NAME.png on the GPU, loaded on first use. A missing or broken picture
// is logged once and shows a neutral grey checker of its own, so the screen still makes sense.
class TextureCache {
public:
    explicit TextureCache(const AssetStore& assets) : assets_(assets) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    const GlTexture& Picture(const std::string& name);
    const GlTexture& White();
    // Uploads RGBA pixels (rows top to bottom) into a new texture.
    static GlTexture Upload(const void* rgba, int width, int height, bool repeat = false);

private:
    const GlTexture& Placeholder();
    const AssetStore& assets_;
    std::map<std::string, GlTexture, std::less<>> pictures_;
    GlTexture white_, placeholder_;
};

} // namespace mb
