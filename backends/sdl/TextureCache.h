#pragma once
#include <GLES3/gl3.h>

struct SDL_Surface;

#include <map>
#include <string>

namespace mb {

class AssetStore;

struct GlTexture {
    GLuint id = 0;
    int width = 0, height = 0;
};

// A picture drawn in the 3D scene, at full size or halved on each side.
struct ScenePicture {
    GlTexture texture;
    bool halved = false;
    bool opaque = false; // every pixel fully covered: drawn without blending
    // Rows from the top, as shares of the height: above `top` and below `bottom` every pixel is
    // clear (not drawn at all), from `solid` down every pixel is fully covered (drawn without
    // blending). Each keeps a margin of two texels so filtering at the cut shows nothing.
    float top = 0, solid = 1, bottom = 1;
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
    // A picture for the 3D scene. `halved` asks for one of half the width and height, each pixel
    // the average of four: a backdrop seen at half its size or less on screen looks the same (it
    // is smoother, sampled without aliasing) and takes a quarter of the memory and of the fetch
    // bandwidth. Asking again with the other size replaces it.
    const ScenePicture& ForScene(const std::string& name, bool halved);
    // Uploads RGBA pixels (rows top to bottom) into a new texture.
    static GlTexture Upload(const void* rgba, int width, int height, bool repeat = false);

private:
    const GlTexture& Placeholder();
    // The picture decoded as R, G, B, A bytes (ABGR8888), or null with the reason logged.
    SDL_Surface* Decode(const std::string& name);
    const AssetStore& assets_;
    std::map<std::string, GlTexture, std::less<>> pictures_;
    std::map<std::string, ScenePicture, std::less<>> scenePictures_;
    GlTexture white_, placeholder_;
};

} // namespace mb
