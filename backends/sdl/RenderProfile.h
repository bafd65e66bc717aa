#pragma once
#include <string>
#include <string_view>

namespace mb {

// Every measure the frame takes for speed, in one place, chosen once at start from what the GL
// driver is. A software rasteriser (Mesa's llvmpipe, softpipe or swrast, or SwiftShader) shades
// every pixel on the CPU: the pixels and the passes over them are the frame's whole cost, and
// each measure below spares some of them. A GPU shades them for next to nothing and is better
// served as GPU games are: synchronised to the display, mipmapped, at full size unless frames
// come late. `MOSSBREW_RENDER=plain` turns every measure off: the reference picture, drawn the
// straightforward way, that the fast one must match (tests/window/check_render_paths.py).
//
// Beside each: why, and what it was measured to save (Level1 at 1280x720 on two cores of
// llvmpipe unless said otherwise). docs/renderer.md maps them onto the frame.
struct RenderProfile {
    enum class Kind { Software, Gpu, Plain };
    Kind kind = Kind::Software;

    // Dynamic resolution and shadow steps (QualityLadder): a slow machine gets a coarser picture
    // rather than a stuttering game. 0.7 of the size takes about half the time of the full one.
    bool qualityLadder = true;
    // Start at 60% of the size and the coarsest shadows instead of stuttering down through every
    // step (software only; a GPU starts at the finest).
    bool startCoarse = true;
    // A scene standing still (a paused, dead or finished level) keeps its picture: drawn again
    // only when its draw list changed. Spares the whole 3D pass under every card.
    bool keptScenePicture = true;
    // A screen of UI alone keeps its picture and draws again only the rectangles that changed
    // (dirty rectangles): an idle menu costs a copy instead of every layer (bench_menu).
    bool keptMenuPicture = true;
    // Runs of UI layers that stand still are composited from a texture of their own over a 3D
    // scene (UiRenderer::SetLayerCaches): one quad instead of a backdrop and its layers.
    bool uiLayerCaches = true;
    // The window-wide veil behind a card is blended into the scene's picture at its smaller
    // size before the stretch: its pass covers a quarter of the pixels or fewer, and the stretch
    // stays a bare texture read (arithmetic there nearly doubled the stretch's cost).
    bool foldVeil = true;
    // Backdrops seen at under 1.6 (1.2) texels a pixel are drawn from a half-size (three-quarter)
    // copy: a quarter of the texels to fetch and to keep (the level's two backdrops took 8 MB
    // each at full size).
    bool reducedScenePictures = true;
    // A sprite's clear rows are not drawn and its covered rows are drawn without blending (the
    // near backdrops' upper half is clear).
    bool spriteRows = true;
    // Level of detail: small round shapes drawn with fewer triangles, the outline off by well
    // under a pixel.
    bool detailSteps = true;
    // The lit shader built per variant (lamps or not, textured or not, 0, 1 or 4 shadow
    // lookups) instead of one general program: a software rasteriser runs both sides of a branch
    // on every pixel.
    bool litVariants = true;
    // Mesa's renderer threads each get a core of their own (RendererThreads): woken from one
    // thread, two often shared a core, and the stretch took 7.5 ms instead of 3.7; Level22 went
    // from 22-50 late frames to 1-11.
    bool spreadRendererThreads = true;
    // Freed heap memory up to 32 MB is kept for the next frame (mallopt): the renderer's working
    // memory went back to the kernel and was faulted in again every frame, about 1,700 brk calls
    // a second in a level, each stopping the renderer's threads.
    bool keepFreedMemory = true;
    // Frames paced by the display (swap interval) instead of by sleeping to a deadline.
    bool vsync = false;
    // Pictures on meshes and sprites mipmapped and sampled trilinearly. A software rasteriser
    // pays for the mip levels' memory and for the lookups; the reduced copies serve it instead.
    bool mipmaps = false;

    const char* Name() const;
    // The profile for a driver that calls itself `renderer` (GL_RENDERER), and `render`, the
    // value of MOSSBREW_RENDER (null when unset). An unknown value is reported in `note` and
    // ignored.
    static RenderProfile For(std::string_view renderer, const char* render, std::string* note = nullptr);
    // llvmpipe, softpipe, swrast, SwiftShader: every pixel shaded on the CPU.
    static bool SoftwareDriver(std::string_view renderer);
    // The swap interval for `targetFps` on a display of `refreshHz` (0: not known): frames
    // every that many refreshes, 0 when the frames are paced by sleeping instead.
    int SwapInterval(int refreshHz, int targetFps) const;
};

} // namespace mb
