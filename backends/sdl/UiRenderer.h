#pragma once
#include "backends/sdl/GlProgram.h"
#include "backends/sdl/TextCache.h"
#include "backends/sdl/TextureCache.h"
#include "engine/core/Math.h"
#include "engine/ui/UiDrawList.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mb {

class Engine;
class Button;
class Image;
class Object;
class Text;
class UIRect;
class VideoPlayer;
struct Rect;

// Draws every canvas over the scene in the UI system's order: images (with their fade alpha,
// preserved aspect and the pressed look of buttons), text labels, slider fills (they are images
// whose rectangles the sliders move) and videos in their rectangles. A frame is two steps: the
// front end walks the order into a UiDrawList, the back end draws that list, straight or
// through caches of pixels that hold while their part of the list is what they were drawn from.
class UiRenderer {
public:
    UiRenderer(const AssetStore& assets, TextureCache& textures) : textures_(textures), text_(assets) {}
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(std::string& error);
    // On (the default): runs of layers that stand still are kept in textures of their own, and a
    // screen that is the UI alone keeps its picture (DrawKept). Off: every frame draws every
    // layer straight onto the back buffer, and DrawKept answers NotKept.
    void SetLayerCaches(bool on);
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
    // of that kind, or caches are off; draw the scene and call Draw instead.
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
    // What one frame's drawing of the UI shares between its objects.
    struct Frame {
        int width = 0, height = 0;
        bool keys = false, pad = false;
        const Button* focused = nullptr;
        std::map<const Image*, float> glow;
    };
    Frame Begin(Engine& engine, const std::vector<Object*>& order, int width, int height, bool topRowFirst);
    // The program, blending and screen matrix every UI pass draws with (rows from the top into a
    // texture read upside down, as the kept picture is).
    void UseDrawState(int width, int height, bool topRowFirst);
    void End();

    // ---- The front end: what each object draws, as quads ----------------------------------------
    // The list of a frame: full-screen videos outside any canvas first (`screenVideos`), then
    // every object of `order`; layers under `folded` are marked to mix toward it.
    void Build(Engine& engine, const std::vector<Object*>& order, const Frame& f, bool screenVideos,
               const std::optional<Veil>& folded, UiDrawList& out);
    void AddObject(Object* o, const Frame& f, UiDrawList& out);
    void AddVideo(VideoPlayer& vp, const PixelRect& r, UiDrawList& out);
    void AddText(const Text& text, const PixelRect& pr, float scale, UiDrawList& out);
    void AddFocusRing(const PixelRect& r, float scale, UiDrawList& out);
    void AddKeyHint(const std::string& hint, const PixelRect& r, float scale, UiDrawList& out);
    // A quad of the white texture (a plain colour).
    void AddPlain(const PixelRect& r, Color c, UiDrawList& out);
    // The content number of a picture's texture: the same while the texture is the one made for
    // that name, a new one when it was made again.
    uint64_t PictureContent(const std::string& name, const GlTexture& t);

    // ---- The back end ---------------------------------------------------------------------------
    struct LayerCache {
        GLuint fbo = 0, texture = 0;
        int width = 0, height = 0;
        PixelBox box;
        UiDrawList drawnFrom; // the layers whose pixels the texture holds, as they were
        bool drawn = false;
    };
    void Execute(std::span<const UiQuad> quads, const UiDrawList& list, bool mixing);
    // Every layer of `list` onto the bound target, the folded veil left out.
    void DrawStraight(const UiDrawList& list);
    void DrawLayers(const UiDrawList& list, int width, int height);
    void DrawCachedRun(LayerCache& c, const UiDrawList& list, size_t from, size_t to, const PixelBox& box,
                       int width, int height);
    static void FreeCache(LayerCache& c);
    void FreeLayerCaches();
    // A texture of that size with a framebuffer drawing into it (in BGRA where asked, which the
    // window's pixels copy from without a swizzle); false, and nothing kept, when the driver
    // cannot draw into it.
    static bool MakeTarget(LayerCache& c, int width, int height, bool bgra);
    bool KeepPicture(int width, int height);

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
    struct PictureTexture {
        GLuint id = 0;
        int width = 0, height = 0;
        uint64_t content = 0;
    };
    std::map<std::string, PictureTexture, std::less<>> pictures_;
    uint64_t nextContent_ = 0;
    long long frame_ = 0;
    bool layerCaches_ = true;
    // This frame's list, and the last one drawn by Draw with how long each of its layers has
    // looked as it does (the frame since which it has).
    UiDrawList list_, previous_;
    std::vector<long long> since_, previousSince_;
    // Two screen-sized textures at most: a backdrop run and the controls over it.
    static constexpr size_t kLayerCaches = 2;
    LayerCache caches_[kLayerCaches];
    // The kept picture of a UI-only screen and the list it was drawn from.
    LayerCache kept_;
    long long keptFrame_ = -1; // frame_ of the last kept drawing; earlier means stale
    UiDrawList keptList_;
    // The fade laid over the kept picture in the window, and the layers above it, as last drawn.
    std::optional<UiQuad> keptFade_;
    UiDrawList keptAbove_, fadeAbove_;
    std::optional<size_t> FadeLayer(const UiDrawList& list, int width, int height) const;
};

} // namespace mb
