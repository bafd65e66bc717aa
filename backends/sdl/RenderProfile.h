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
// Beside each: why, and what it was measured to save on llvmpipe with two threads on two cores
// of a shared machine, at 1280x720: "in play" is Level1 played through at full size with the
// finest shadows (bench/level-frames.sh, START="0 0"), the main thread's median frame and the
// process's CPU time a frame, with the measure off against on (on: 15.9-16.3 ms and 28-29 ms,
// which is the noise); "paused" is Level1 paused for 300 frames at 60% of the size. All of them
// off (MOSSBREW_RENDER=plain) in play: 22-24 ms, 37-39 ms and 44-98 late frames against 1-2.
// docs/renderer.md maps them onto the frame.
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
    // only when its draw list changed. Paused: 5.4 ms a frame instead of 10.0, CPU 10.2 instead
    // of 17.8.
    bool keptScenePicture = true;
    // A screen of UI alone keeps its picture and draws again only the rectangles that changed
    // (dirty rectangles): the main menu idle takes 1.1 ms a frame and 1.7 ms of CPU instead of
    // 6.7 and 12.8 drawn whole (bench_menu).
    bool keptMenuPicture = true;
    // Runs of UI layers that stand still are composited from a texture of their own over a 3D
    // scene (UiRenderer::SetLayerCaches): one quad instead of a backdrop and its layers. Not
    // measured alone here.
    bool uiLayerCaches = true;
    // The window-wide veil behind a card is blended into the scene's picture at its smaller
    // size before the stretch: its pass covers a quarter of the pixels or fewer, and the stretch
    // stays a bare texture read (arithmetic there nearly doubled the stretch's cost). Paused:
    // 5.4 ms a frame instead of 7.0, CPU 10.2 instead of 13.2.
    bool foldVeil = true;
    // Backdrops seen at under 1.6 (1.2) texels a pixel are drawn from a half-size (three-quarter)
    // copy: a quarter of the texels to fetch and to keep. In play: 16.8 ms and 31.0 ms off, and
    // 159 MB resident instead of 147.
    bool reducedScenePictures = true;
    // A sprite's clear rows are not drawn and its covered rows are drawn without blending (the
    // near backdrops' upper half is clear). In play: 17.1 ms and 30.8 ms off.
    bool spriteRows = true;
    // Level of detail: small round shapes drawn with fewer triangles, the outline off by well
    // under a pixel. In play: 16.8 ms and 30.1 ms off.
    bool detailSteps = true;
    // The lit shader built per variant (lamps or not, textured or not, 0, 1 or 4 shadow
    // lookups) instead of one general program: a software rasteriser runs both sides of a branch
    // on every pixel. In play: 16.6 ms and 30.5 ms off, and the first frame at 161 ms instead of
    // 111-123.
    bool litVariants = true;
    // Mesa's renderer threads each get a core of their own (RendererThreads): woken from one
    // thread, two often shared a core, and the stretch took 7.5 ms instead of 3.7; Level22 went
    // from 22-50 late frames to 1-11.
    bool spreadRendererThreads = true;
    // Freed heap memory up to 32 MB is kept for the next frame (mallopt): the renderer's working
    // memory went back to the kernel and was faulted in again every frame, about 1,700 brk calls
    // a second in a level, each stopping the renderer's threads.
    bool keepFreedMemory = true;
    // The software renderer's compiler code (LLVM, some 50 MB of it resident) unmapped from the
    // process when a scene comes, once it has loaded and when a later build has brought it back:
    // it runs only while a program is built, and its pages stay in the system's file cache for
    // the next build. Level1 through the menu at the finest step (warm shader cache): 93.2-93.5
    // MB held, peak 112.8-113.1, where paging the code out held 125.7-126.0 (peak 135.3-135.7)
    // and none of it 135.4-136.1.
    bool dropCompilerPages = true;
    // Frames paced by the display (swap interval) instead of by sleeping to a deadline.
    bool vsync = false;
    // Pictures on meshes and sprites mipmapped and sampled trilinearly, as a GPU draws them best.
    // Off on a software rasteriser, where the reduced copies serve instead, without the mip
    // levels' third more memory and their lookups.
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
