#pragma once
#include "backends/sdl/GlProgram.h"
#include "backends/sdl/TextCache.h"
#include "backends/sdl/TextureCache.h"
#include "engine/core/Math.h"

#include <map>

namespace mb {

class Engine;
class VideoPlayer;
struct Rect;

// Draws every canvas over the scene in the UI system's order: images (with their fade alpha,
// preserved aspect and the pressed look of buttons), text labels, slider fills (they are images
// whose rectangles the sliders move) and videos in their rectangles.
class UiRenderer {
public:
    UiRenderer(const AssetStore& assets, TextureCache& textures) : textures_(textures), text_(assets) {}
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(std::string& error);
    void Draw(Engine& engine, int width, int height);

private:
    // A rectangle in pixels, origin top left.
    struct PixelRect {
        float x, y, w, h;
    };
    void Quad(const PixelRect& r, GLuint texture, Color color, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1);
    void DrawVideo(VideoPlayer& vp, const PixelRect& r);
    void FocusRing(const PixelRect& r, float scale);
    void KeyHint(const std::string& hint, const PixelRect& r, float scale);

    TextureCache& textures_;
    TextCache text_;
    GlProgram program_;
    GLint uScreen_ = -1, uRect_ = -1, uUv_ = -1, uColor_ = -1, uTex_ = -1;
    GLuint vao_ = 0, vbo_ = 0;
    struct VideoTexture {
        GlTexture texture;
        long long lastFrame = 0;
    };
    std::map<const VideoPlayer*, VideoTexture> videos_;
    long long frame_ = 0;
};

} // namespace mb
