/*
 * Runs a coroutine piece by piece: each wait stores its condition in the promise, Ready tests it,
 * and Resume runs on to the next wait. Resume does not test the condition itself, so callers ask
 * Ready first. A Sequence owns its coroutine and destroys it.
 */
#include "engine/core/Sequence.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace mb {

void Sequence::promise_type::unhandled_exception() {
    // A failing sequence ends alone; the behaviour and the frame go on.
    try {
        // Rethrowing the current exception lets the handlers below pick out its message.
        throw;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown failure";
    }
    LogError("timed sequence ended by a failure: " + error);
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        // The old coroutine is released before the handle is taken over; the self-check keeps it
        // from destroying its own.
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

bool Sequence::Ready(double gameTime, long long frame) const {
    if (Done()) return false;
    const auto& p = handle_.promise();
    switch (p.wait) {
    case WaitKind::None:
        return true;
    case WaitKind::Seconds:
        return gameTime >= p.resumeAt;
    case WaitKind::Frame:
        return frame >= p.frameAt;
    case WaitKind::Until:
        // An empty predicate counts as fulfilled.
        return !p.until || p.until();
    }
    return true;
}

void Sequence::Resume() {
    if (Done()) return;
    auto& p = handle_.promise();
    // Cleared before resuming, because the coroutine sets its next wait while it runs.
    p.wait = WaitKind::None;
    p.until = nullptr;
    handle_.resume();
}

void Wait::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    Engine* e = Engine::CurrentOrNull();
    p.wait = Sequence::WaitKind::Seconds;
    // Small epsilon so that "wait 0.5 s" at 30 fps resumes on the 15th frame despite rounding.
    p.resumeAt = (e ? e->time.time : 0) + seconds - 1e-9;
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    Engine* e = Engine::CurrentOrNull();
    p.wait = Sequence::WaitKind::Frame;
    // Awaited in frame 10, this is ready from frame 11.
    p.frameAt = (e ? e->time.frameCount : 0) + 1;
}

void WaitUntil::await_suspend(Sequence::Handle h) const {
    auto& p = h.promise();
    p.wait = Sequence::WaitKind::Until;
    p.until = predicate;
}

} // namespace mb
