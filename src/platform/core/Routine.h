#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Foo::blink() {
//       co_await wait_seconds(0.5);       // scaled time; stops while the time scale is 0
//       co_await wait_real_seconds(1);    // real time
//       co_await next_frame();
//       co_await child_routine();         // runs another routine to its end
//   }
//   RoutineHandle h = start_routine(blink());
//
// A routine runs at once up to its first wait. It ends when its owner's object is
// deactivated or destroyed and is not restarted by reactivation. A wait of 0 (or less)
// resumes on the next frame, also at time scale 0. Faults inside a routine are logged and
// end it.
//
// A routine belongs to the component whose member function it is (or whose reference is its
// first parameter), also when another component starts or awaits it. When any component a
// routine is running in stops (its object is deactivated or destroyed, or the component is
// destroyed), the whole routine ends: the awaited routine and every caller awaiting it, so
// no frame ever resumes on a component that is gone. Its waits are filed with its own world.
// g++ 12 traps (see NOTES): no co_await inside ?:, a condition or a braced initializer;
// no coroutine lambdas. Assign the awaited value to a local first.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace sr {

class Component;
struct RoutineRecord;

enum class WaitKind : std::uint8_t { None, NextFrame, Scaled, Real };

class Routine {
  public:
    struct promise_type {
        RoutineRecord* record = nullptr;
        Component* owner = nullptr;  // the component the coroutine is a member of
        bool entered = false;        // awaited: counted among the record's components
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        promise_type() = default;
        // Member coroutines (and free ones taking a component first) know their component.
        template <class Self, class... A>
        requires std::is_base_of_v<Component, std::remove_cvref_t<Self>>
        explicit promise_type(Self& self, A&...)
            : owner(const_cast<std::remove_cvref_t<Self>*>(&self)) {}

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

  private:
    Handle h_;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

inline WaitAwaiter wait_seconds(double seconds) {
    return {seconds > 0 ? WaitKind::Scaled : WaitKind::NextFrame, seconds};
}
inline WaitAwaiter wait_real_seconds(double seconds) {
    return {seconds > 0 ? WaitKind::Real : WaitKind::NextFrame, seconds};
}
inline WaitAwaiter next_frame() {
    return {WaitKind::NextFrame, 0};
}

// Names one started routine; stopping a finished routine does nothing.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    // `scheduler` names the world's scheduler (0: the active world's).
    RoutineHandle(std::uint32_t id, std::uint32_t gen, std::uint32_t scheduler = 0)
        : id_(id), gen_(gen), scheduler_(scheduler) {}
    bool running() const;
    void stop();
    explicit operator bool() const { return running(); }

  private:
    std::uint32_t id_ = 0;
    std::uint32_t gen_ = 0;
    std::uint32_t scheduler_ = 0;
};

}  // namespace sr
