#include "backends/web/WebFrame.h"

#include <emscripten.h>

// clang-format off
EM_ASYNC_JS(double, mossbrew_wait_frame, (int frameEnd), {
    const step = await new Promise(resolve => {
        const start = performance.now();
        // The first frame is drawn when the game first waits for the next one (timed from the
        // page's navigation, for the web report).
        if (!Module.mossbrewFirstFrameMs) {
            Module.mossbrewFirstFrameMs = start;
            if (Module.mossbrewFirstFrame) Module.mossbrewFirstFrame();
        }
        if (frameEnd) {
            const ends = Module.mossbrewFrameEnds || (Module.mossbrewFrameEnds = []);
            ends.push(start);
            if (ends.length > 4000) ends.splice(0, ends.length - 4000);
        }
        if (document.hidden) {
            setTimeout(() => resolve(0.1), 100);
            return;
        }
        requestAnimationFrame(t => {
            const last = Module.mossbrewLastFrame || start;
            Module.mossbrewLastFrame = t;
            const step = (t - last) / 1000;
            resolve(step > 0.001 && step < 0.1 ? step : 1 / 60);
        });
    });
    // A scene that needs files still on their way waits here, before the frame that would
    // open it (the page shows how far the download is).
    while (Module.mossbrewHold) await Module.mossbrewHold;
    return step;
});
// clang-format on

namespace mb {

double WaitForAnimationFrame(bool frameEnd) {
    return mossbrew_wait_frame(frameEnd ? 1 : 0);
}

} // namespace mb
