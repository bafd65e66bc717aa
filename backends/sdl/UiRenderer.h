#pragma once
#include "backends/sdl/GlProgram.h"
#include "backends/sdl/TextCache.h"
#include "backends/sdl/TextureCache.h"
#include "engine/core/Math.h"
#include "engine/ui/ScreenDamage.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace mb {

class Engine;
class Button;
class Image;
class Object;
class UIRect;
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
    // A window-sized layer of one colour (the veil behind a level's pause, death or finish card)
    // that the scene renderer blends into its own picture at the scene's smaller size before the
    // stretch, instead of a blend over every pixel of the window: where it stands in `order` (the
    // UI's draw order) and its colour with its share as alpha.
    struct Veil {
        size_t layer;
        Color color;
    };
    static std::optional<Veil> FindVeil(const std::vector<Object*>& order, int width, int height);
    // Draws every canvas of `order` over whatever the back buffer holds (a level's 3D picture).
    // A `folded` veil is already on the back buffer: it is not drawn again, and what lies under
    // it is mixed toward it, which gives the same picture.
    void Draw(Engine& engine, const std::vector<Object*>& order, int width, int height,
              const std::optional<Veil>& folded);
    // For a screen that is the UI alone over black (no camera, no full-screen video): the
    // picture is kept in a texture of its own, only what changed since it was last drawn is
    // drawn again there, and the whole is copied to the back buffer. `afresh` draws all of it
    // again (a screenshot, a window that lost its picture). Unchanged when nothing changed:
    // nothing is drawn and the window still shows the picture. NotKept when the screen is not
    // of that kind; draw the scene and call Draw instead.
    enum class Kept { Drawn, Unchanged, NotKept };
    Kept DrawKept(Engine& engine, int width, int height, bool afresh);
    // A kept picture is of no use over a 3D scene: its memory goes back before the scene's
    // pictures are loaded.
    void DropKept();

private:
    // A rectangle in pixels, origin top left.
    struct PixelRect {
        float x, y, w, h;
    };
    // The scale from canvas units to pixels: that of the canvas at the root of `o`'s tree.
    static float CanvasScale(Object* o);
    // A rectangle's place in the window, `height` pixels high.
    static PixelRect ToPixels(const UIRect& rect, float scale, int height);
    void Quad(const PixelRect& r, GLuint texture, Color color, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1);
    void DrawVideo(VideoPlayer& vp, const PixelRect& r);
    // What one frame's drawing of the UI shares between its objects.
    struct Frame {
        int height = 0;
        bool keys = false, pad = false;
        const Button* focused = nullptr;
        std::map<const Image*, float> glow;
    };
    Frame Begin(Engine& engine, const std::vector<Object*>& order, int width, int height, bool topRowFirst);
    void End();
    struct LayerCache {
        GLuint fbo = 0, texture = 0;
        int width = 0, height = 0;
        uint64_t key = 0;
    };
    struct Stability {
        uint64_t signature = 0;
        long long since = 0;
    };
    void DrawObject(Object* o, const Frame& f);
    std::optional<uint64_t> Signature(Object* o, const Frame& f) const;
    void DrawLayers(const std::vector<Object*>& order, const Frame& f, int width, int height,
                    const std::optional<Veil>& folded);
    // `mix`: the veil the run lies under, if any.
    void DrawCachedRun(LayerCache& c, const std::vector<Object*>& order, size_t from, size_t to, uint64_t key,
                       const PixelRect& box, const Frame& f, int width, int height, const Color* mix);
    PixelRect Extent(Object* o, int height) const;
    static void FreeCache(LayerCache& c);
    // A texture of that size with a framebuffer drawing into it (in BGRA where asked, which the
    // window's pixels copy from without a swizzle); false, and nothing kept, when the driver
    // cannot draw into it.
    static bool MakeTarget(LayerCache& c, int width, int height, bool bgra);
    // Where DrawObject would draw, without drawing.
    PixelBox Measure(Object* o, const Frame& f, int width, int height);
    bool KeepPicture(int width, int height);
    void FocusRing(const PixelRect& r, float scale);
    void KeyHint(const std::string& hint, const PixelRect& r, float scale);

    TextureCache& textures_;
    TextCache text_;
    GlProgram program_;
    GLint uScreen_ = -1, uRect_ = -1, uUv_ = -1, uColor_ = -1, uTex_ = -1, uMix_ = -1, uMixCover_ = -1;
    // The colour what is drawn from now on mixes toward (none: nothing is mixed), for straight
    // colours or premultiplied ones.
    void SetMix(const Color* mix, bool premultiplied);
    GLuint vao_ = 0, vbo_ = 0;
    struct VideoTexture {
        GlTexture texture;
        long long lastFrame = 0;
    };
    std::map<const VideoPlayer*, VideoTexture> videos_;
    long long frame_ = 0;
    // Two screen-sized textures at most: a backdrop run and the controls over it.
    static constexpr size_t kLayerCaches = 2;
    LayerCache caches_[kLayerCaches];
    std::map<const Object*, Stability> stability_;
    // While measuring, Quad only grows this instead of drawing.
    bool measuring_ = false;
    float measuredX0_ = 0, measuredY0_ = 0, measuredX1_ = 0, measuredY1_ = 0;
    // The kept picture of a UI-only screen and what each of its layers looked like in it.
    LayerCache kept_;
    long long keptFrame_ = -1; // frame_ of the last kept drawing; earlier means stale
    std::vector<DrawnLayer> keptLayers_;
};

} // namespace mb
