#pragma once

namespace mb {

// Gives the page's thread back to the browser until its next animation frame (it draws the
// canvas then) and returns the browser's frame interval in seconds. A hidden tab has no
// animation frames: it then comes back after a tenth of a second, so the game still sees the
// background event, pauses and writes its save. `frameEnd` on the first wait after a frame: the
// page keeps the times of those (Module.mossbrewFrameEnds, the latest 4000) for the web report.
double WaitForAnimationFrame(bool frameEnd);

} // namespace mb
