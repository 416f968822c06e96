// Frame-stepped routines: C++20 coroutines that yield waits to the frame loop.
//
//   engine::Routine Blink(SceneObject* o) {
//       for (;;) {
//           o->SetActive(!o->activeSelf());
//           co_await engine::WaitForSeconds{0.5f};
//       }
//   }
//   component->StartRoutine(Blink(obj), "blink");
//
// A routine may await: WaitForNextFrame, WaitForEndOfFrame, WaitForFixedStep,
// WaitForSeconds (scaled time), WaitForSecondsRealtime, WaitUntil / WaitWhile (a condition
// checked once a frame), or another Routine (it runs nested: it starts at once, and the
// parent goes on as soon as it ends). Wait objects are plain values and may be shared.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace engine {

struct WaitForNextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedStep {};
struct WaitForSeconds {
    float seconds = 0;
};
struct WaitForSecondsRealtime {
    float seconds = 0;
};
// Resumes on the first frame (after the one it was awaited in) on which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Routine;

// What a routine's last step yielded. A nested routine is owned by the yield.
using Yield = std::variant<std::monostate, WaitForNextFrame, WaitForEndOfFrame, WaitForFixedStep,
                           WaitForSeconds, WaitForSecondsRealtime, WaitUntil, WaitWhile,
                           std::shared_ptr<Routine>>;

class Routine {
public:
    struct promise_type {
        Yield yielded;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        template <class W>
        auto await_transform(W wait) {
            yielded = Yield(std::move(wait));
            return std::suspend_always{};
        }
        auto await_transform(Routine child) {
            yielded = Yield(std::make_shared<Routine>(std::move(child)));
            return std::suspend_always{};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            mHandle = std::exchange(other.mHandle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(mHandle); }
    bool Done() const { return !mHandle || mHandle.done(); }

    // Runs the routine to its next yield. Returns false once it has finished. An exception
    // raised inside the step is rethrown here, and the routine counts as finished.
    bool Step() {
        if (Done()) return false;
        mHandle.promise().yielded = Yield();
        mHandle.resume();
        if (auto error = std::exchange(mHandle.promise().error, nullptr)) std::rethrow_exception(error);
        return !mHandle.done();
    }
    // What the last step yielded (a wait, a nested routine, or nothing).
    Yield& Yielded() { return mHandle.promise().yielded; }
    Yield TakeYielded() { return std::exchange(mHandle.promise().yielded, Yield()); }

private:
    explicit Routine(Handle h) : mHandle(h) {}
    void Reset() {
        if (mHandle) mHandle.destroy();
        mHandle = {};
    }
    Handle mHandle;
};

// Refers to a started routine; stays valid (reading as not running) after it ends.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
