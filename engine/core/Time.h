#pragma once

namespace mb {

// The engine's clocks. Game time advances by the frame's length times the time scale; the
// physics clock advances in fixed steps of game time; unscaled time ignores the scale (fades).
struct Time {
    double time = 0;      // game time of the current frame
    double fixedTime = 0; // game time of the latest physics step
    double unscaledTime = 0;
    double deltaTime = 0; // game time of this frame
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    double fixedDeltaTime = 0.02;
    int maxStepsPerFrame = 8; // catch-up bound: a long frame never runs more physics steps
    long long frameCount = 0;
    long long fixedStepCount = 0;
};

} // namespace mb
