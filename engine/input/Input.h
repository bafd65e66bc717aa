#pragma once
#include "engine/core/Engine.h"

namespace mb {

// Per-frame input the game queries: whether the device's back key (Escape, Android back, a pad's
// B or back button) went down in this frame. Presses reported between frames become visible for
// exactly the next frame.
class Input : public Subsystem {
public:
    void PressBack() { backPending_ = true; }
    bool BackKeyDown() const { return backDown_; }

    void BeginFrame() override {
        backDown_ = backPending_;
        backPending_ = false;
    }

    static Input& Of(Engine& e) {
        if (auto* i = e.Get<Input>()) return *i;
        return e.Add<Input>();
    }

private:
    bool backPending_ = false;
    bool backDown_ = false;
};

} // namespace mb
