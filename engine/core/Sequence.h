#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <string>

namespace mb {

class Behaviour;

// A timed sequence: a coroutine that the engine resumes once per frame after the behaviours'
// Update. Its first step runs at once when it is called; `co_await Wait(s)` resumes it once s
// seconds of game time have passed (frozen while the time scale is 0), `co_await NextFrame()` on
// the next frame, `co_await WaitUntil(pred)` on the first frame the predicate holds. A sequence
// started on a behaviour ends with it: when the behaviour is destroyed (so with its scene) or its
// object is hidden.
class Sequence {
public:
    enum class WaitKind { None, Seconds, Frame, Until };
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;   // game time, for Seconds
        long long frameAt = 0; // frame number, for Frame
        std::function<bool()> until;
        std::string error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool Done() const { return !handle_ || handle_.done(); }
    // True when the sequence should be resumed now.
    bool Ready(double gameTime, long long frame) const;
    void Resume();
    Handle Release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

// Awaitables; they read the engine's clock when awaited.
struct Wait {
    double seconds;
    explicit Wait(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
// Give a WaitUntil whose predicate holds anything with a destructor (a shared_ptr, a string) a
// name before awaiting it: GCC 12 destroys a temporary awaiter twice when its sequence is ended
// while waiting on it, which releases the predicate's captures twice.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

} // namespace mb
