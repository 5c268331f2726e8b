#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace Ostrel::Platform {

// A delayed routine: straight-line code that waits with `co_await WaitForSeconds(s)` and goes on
// later on the main thread. Write routines as member functions of the owning component (or free
// functions taking their arguments by value): a lambda's captures live in the lambda object, which
// is gone once the call that started the routine returns.
class Routine {
public:
    struct promise_type {
        double wakeTime = 0.0;     // game time at which the routine may go on
        bool waitNextFrame = false; // a bare `co_await NextFrame{}`
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle); }
    bool Done() const { return !handle || handle.done(); }
    promise_type& Promise() const { return handle.promise(); }
    // Runs the routine to its next wait; rethrows what it threw.
    void Resume()
    {
        handle.resume();
        if (auto failure = std::exchange(handle.promise().failure, nullptr)) std::rethrow_exception(failure);
    }

private:
    void Reset()
    {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

// Suspends for a number of seconds of game time (paused and scaled time count as the clock does).
struct WaitForSeconds {
    float seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends until the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitNextFrame = true; }
    void await_resume() const noexcept {}
};

} // namespace Ostrel::Platform
