#pragma once
#include "backends/sdl/SceneDrawList.h"
#include "engine/app/Platform.h"
#include "engine/render/PictureSize.h"

#include <GLES3/gl3.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace mb {

class AssetStore;

struct GlTexture {
    GLuint id = 0;
    int width = 0, height = 0;
};

// A picture drawn in the 3D scene, at one of the SceneSizes.
struct ScenePicture {
    GlTexture texture;
    SceneSize size = SceneSize::Full;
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
    // Decodes the pictures `names` lists on a worker thread from now on (the first scene's,
    // while the window and its GL context are being made); Picture then only uploads them. For
    // those in the scene the worker also finds the clear and covered rows and makes the half-size
    // copy, which ForScene would otherwise work out in the first frame.
    void Prefetch(std::function<std::vector<FirstPicture>()> names);
    // Decodes on the worker the pictures of a scene that are not shown yet (a level's pause,
    // death and finish cards), so showing one does not stall a frame; pictures decoded ahead for
    // an earlier scene and never shown are let go. Only the smallest of them, up to
    // kAheadBytes in all, are decoded ahead: a hidden page's backdrop, or a card's panel, is
    // better decoded in the frame that shows it (under a fade, or with the game stopped behind
    // the card) than kept in memory all the while.
    void PrefetchHidden(const std::vector<std::string>& names);
    // Hands one picture decoded ahead for a hidden image to the driver, while the hidden pictures
    // fit in what Trim keeps of them: the frame a card opens then only draws it (the finish
    // panel's upload took 1.4 ms of that frame on two cores). False when there was none to give.
    bool UploadAhead();
    // The pictures a scene's objects (the kept ones with them) name: those drawn flat (images,
    // textures of meshes), shown or hidden, those of them shown now, and the 3D scene's sprites.
    struct PicturesInUse {
        std::set<std::string, std::less<>> named, shown, inScene;
        // Of the named, those only images draw (not a mesh): the largest each is drawn at,
        // shown or hidden. Such a picture is kept no larger (PictureSize::KeptFor), and one
        // kept smaller than it is now drawn is made again.
        std::map<std::string, DrawnSize, std::less<>> drawn;
        // A new scene came: what it does not name goes. Within a scene a picture no image names
        // now (a button showing another sprite, a burst that is gone) is likely to come back,
        // and is kept as a hidden one is.
        bool sceneChanged = true;
    };
    // Lets go of the pictures the scene does not name and, of those it names but does not show,
    // of all but the smallest up to kIdleBytes: called before a new scene's first drawing, the
    // old scene's pictures are gone before the new one's are loaded, and a menu's turned pages
    // do not pile up. A picture let go is decoded again when it is next drawn.
    void Trim(const PicturesInUse& use);
    static constexpr size_t kAheadBytes = 2u << 20;
    static constexpr size_t kIdleBytes = 2u << 20;
    const GlTexture& White();
    // The window's size in pixels. A flat picture larger than the window each way (a menu's
    // backdrop) is kept only as large as it takes to cover it, which is as much as the window
    // can show; the window growing past that has them made again.
    void SetWindowSize(int width, int height);
    // A picture for the 3D scene. SceneSize::Half asks for one of half the width and height,
    // each pixel the average of four: a backdrop seen at half its size or less on screen looks
    // the same (it is smoother, sampled without aliasing) and takes a quarter of the memory and
    // of the fetch bandwidth; ThreeQuarters, the same way, for one seen at three quarters of its
    // size or less (a little over half the memory). Asking again with another size replaces it.
    const ScenePicture& ForScene(const std::string& name, SceneSize size);
    // Pictures drawn in the 3D scene (ForScene, MeshPicture) get mipmaps from now on and are
    // sampled trilinearly, as a GPU draws them best; flat ones never need them (the UI shows
    // pictures at about their size, reduced to the window's beforehand).
    void SetMipmaps(bool on) { mipmaps_ = on; }
    // Picture(name), for the surface of a mesh.
    const GlTexture& MeshPicture(const std::string& name);
    // Uploads RGBA pixels (rows top to bottom) into a new texture.
    static GlTexture Upload(const void* rgba, int width, int height, bool repeat = false);

private:
    // A picture decoded into R, G, B, A bytes, or why it could not be.
    // Which rows of a picture have any cover (first to last) and from which row down all are
    // fully covered (solidFrom; the height when they are not).
    struct Rows {
        int first = 0, last = -1, solidFrom = 0;
    };
    struct Decoded {
        SDL_Surface* rgba = nullptr;
        std::string why;
        bool measured = false; // `rows` and `half` made ahead for the scene
        Rows rows;
        std::vector<uint8_t> half; // the half-size copy, R, G, B, A rows without padding
        // A flat picture's copy made to the window's size (see SetWindowSize), the same way.
        std::vector<uint8_t> reduced;
        int reducedW = 0, reducedH = 0;
    };
    static Decoded Decode(const AssetStore& assets, const std::string& name);
    static Rows MeasureRows(const SDL_Surface* rgba);
    static std::vector<uint8_t> Halve(const SDL_Surface* rgba);
    // The size a flat picture of w x h is kept at for a window of windowW x windowH: smaller
    // only where that saves a third of it or more. False when it is kept as it is.
    static bool ReducedSize(int w, int h, int windowW, int windowH, int& outW, int& outH);
    // The size a flat picture of w x h named `name` is kept at: as the images of the scene draw
    // it, else as ReducedSize has it. False when it is kept as it is.
    bool KeptSmaller(const std::string& name, int w, int h, int& outW, int& outH);
    // PictureSize::KeptFor with the drawn size no larger than the window.
    PixelSize KeptFor(PixelSize picture, DrawnSize drawn) const;
    // Each pixel the average of the source pixels it covers, weighted by their share of it and
    // their cover (so clear pixels leave no dark fringe), as Halve does for exactly two.
    static std::vector<uint8_t> Reduce(const SDL_Surface* rgba, int outW, int outH);
    // The worker's loop: decodes `prefetching_` front to back until it is empty.
    void DrainPrefetch();
    // As Take, with what the worker worked out ahead.
    // `wholeWanted`: the picture at its own size, even where only a smaller copy was made ahead.
    Decoded TakeDecoded(const std::string& name, bool wholeWanted);
    const GlTexture& Placeholder();
    const AssetStore& assets_;
    std::thread prefetcher_;
    std::mutex prefetchMutex_;
    std::condition_variable prefetchDone_;
    std::map<std::string, Decoded, std::less<>> prefetched_; // taken by Picture
    size_t idleKept_ = 0; // the bytes of hidden pictures the last Trim kept, and those uploaded since
    std::vector<FirstPicture> prefetching_; // still to decode, in order
    bool listing_ = false;                  // the list is not known yet
    bool working_ = false;                  // a worker is draining the list
    std::map<std::string, GlTexture, std::less<>> pictures_;
    std::set<std::string, std::less<>> reduced_;   // of pictures_, those kept smaller than they are
    std::set<std::string, std::less<>> mipmapped_; // of pictures_, those given mipmaps
    bool mipmaps_ = false;
    static void MakeMipmaps(const GlTexture& t);
    std::atomic<int> windowW_{0}, windowH_{0};
    std::map<std::string, DrawnSize, std::less<>> drawnAt_; // PicturesInUse::drawn; under prefetchMutex_
    std::map<std::string, ScenePicture, std::less<>> scenePictures_;
    GlTexture white_, placeholder_;
};

} // namespace mb
