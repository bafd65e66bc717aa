// The render profile is chosen from the driver's name alone: a software rasteriser gets the
// measures that spare its pixels, a GPU is synchronised to the display and mipmapped, and
// MOSSBREW_RENDER=plain turns every measure off whatever the driver (plain-ui only the UI's).
#include "backends/sdl/RenderProfile.h"

#include <gtest/gtest.h>

namespace {

using Kind = mb::RenderProfile::Kind;

// Each row is one driver name and one MOSSBREW_RENDER value, passed to RenderProfile::For and
// compared flag by flag. Nothing else goes in, so the test needs neither a window nor a GPU.
TEST(RenderProfile, FollowsTheDriver) {
    struct Case {
        const char* renderer;
        const char* render; // MOSSBREW_RENDER
        Kind kind;
        // Rows fill these by position, so a new flag in the middle shifts every row. A flag a row
        // leaves out here becomes false.
        bool vsync, mipmaps, startCoarse, keptScene, litVariants;
        // Defaults to true so that only the plain and plain-ui rows have to spell it out.
        bool uiCaches = true;
    };
    // Some rows guard the name matching. The Radeon name contains "LLVM" yet must be a GPU, so
    // matching that word alone would be wrong; "LLVMPIPE" must match whatever its case; an empty
    // name counts as a GPU.
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, Kind::Software, false, false, true, true, true},
        {"softpipe", nullptr, Kind::Software, false, false, true, true, true},
        {"Mesa swrast", nullptr, Kind::Software, false, false, true, true, true},
        {"Google SwiftShader", nullptr, Kind::Software, false, false, true, true, true},
        {"LLVMPIPE", nullptr, Kind::Software, false, false, true, true, true},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", nullptr, Kind::Gpu, true, true,
         false, true, true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", nullptr, Kind::Gpu, true, true, false, true, true},
        {"Adreno (TM) 640", nullptr, Kind::Gpu, true, true, false, true, true},
        {"", nullptr, Kind::Gpu, true, true, false, true, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "plain", Kind::Plain, false, false, false, false, false, false},
        {"Adreno (TM) 640", "plain", Kind::Plain, false, false, false, false, false, false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "plain-ui", Kind::Software, false, false, true, true, true,
         false},
        {"Adreno (TM) 640", "plain-ui", Kind::Gpu, true, true, false, true, true, false},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "fast", Kind::Software, false, false, true, true, true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "", Kind::Software, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        // A null render means the variable is unset, and a std::string must not be built from
        // null, hence the substitute word.
        const std::string what = std::string(c.renderer) + " / " + (c.render ? c.render : "unset");
        std::string note;
        const mb::RenderProfile p = mb::RenderProfile::For(c.renderer, c.render, &note);
        EXPECT_EQ(p.kind, c.kind) << what;
        EXPECT_EQ(p.vsync, c.vsync) << what;
        EXPECT_EQ(p.mipmaps, c.mipmaps) << what;
        EXPECT_EQ(p.startCoarse, c.startCoarse) << what;
        EXPECT_EQ(p.keptScenePicture, c.keptScene) << what;
        EXPECT_EQ(p.litVariants, c.litVariants) << what;
        EXPECT_EQ(p.uiLayerCaches, c.uiCaches) << what;
        // Shares the uiCaches column with the check above: the kept menu picture and the layer
        // caches go on and off together.
        EXPECT_EQ(p.keptMenuPicture, c.uiCaches) << what;
        // A value other than the known ones is named, so a typo does not pass for a plain path.
        const std::string render = c.render ? c.render : "";
        // "fast" must leave a note although the profile comes out as if nothing were set; an empty
        // value counts as unset and leaves none.
        EXPECT_EQ(note.empty(), render.empty() || render == "plain" || render == "plain-ui") << what;
    }
}

// A software driver is used because coarse start, kept pictures and UI caches are on there by
// default, so plain has something to turn off. Vsync and mipmaps are off for llvmpipe anyway; the
// Adreno plain row above is what shows plain turning those off.
TEST(RenderProfile, PlainTurnsEveryMeasureOff) {
    const mb::RenderProfile p = mb::RenderProfile::For("llvmpipe", "plain");
    // Listed by hand with a label for the failure message: a measure added to the profile is
    // checked here only once it gets a row.
    const std::pair<const char*, bool> measures[] = {
        {"quality ladder", p.qualityLadder},
        {"coarse start", p.startCoarse},
        {"kept scene picture", p.keptScenePicture},
        {"kept menu picture", p.keptMenuPicture},
        {"UI layer caches", p.uiLayerCaches},
        {"folded veil", p.foldVeil},
        {"reduced scene pictures", p.reducedScenePictures},
        {"sprite rows", p.spriteRows},
        {"detail steps", p.detailSteps},
        {"lit variants", p.litVariants},
        {"renderer threads' cores", p.spreadRendererThreads},
        {"kept freed memory", p.keepFreedMemory},
        {"compiler pages dropped", p.dropCompilerPages},
        {"vsync", p.vsync},
        {"mipmaps", p.mipmaps},
    };
    for (const auto& [what, on] : measures)
        EXPECT_FALSE(on) << what;
    EXPECT_STREQ(p.Name(), "plain");
}

// The interval is the number of display refreshes each frame stays up, with 0 meaning the swap
// does not wait for the display.
TEST(RenderProfile, SwapIntervalKeepsTheFrameRate) {
    const mb::RenderProfile gpu = mb::RenderProfile::For("Adreno (TM) 640", nullptr);
    const mb::RenderProfile software = mb::RenderProfile::For("llvmpipe", nullptr);
    struct Case {
        // A reference, so the profiles have to be declared before the table and outlive it.
        const mb::RenderProfile& profile;
        int refresh, fps, interval;
    };
    // 120 Hz at 30 fps gives 120 / 30 = 4. 144 Hz at 60 fps is 2.4 and goes down to 2, which
    // allows 72 fps; 3 would hold the game to 48. 30 Hz at 60 fps is 0.5 and is raised to 1, since
    // 0 would switch synchronising off. No frame rate limit, or a software profile, gives 0.
    const Case cases[] = {
        {gpu, 60, 60, 1}, {gpu, 60, 30, 2},      {gpu, 120, 30, 4},    {gpu, 144, 60, 2},
        {gpu, 30, 60, 1}, {gpu, 0, 30, 1}, // a display that does not say: every refresh
        {gpu, 60, 0, 0},  {software, 60, 30, 0}, {software, 0, 60, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.profile.SwapInterval(c.refresh, c.fps), c.interval)
            << c.profile.Name() << " at " << c.refresh << " Hz, " << c.fps << " fps";
}

} // namespace
