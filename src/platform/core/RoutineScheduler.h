#pragma once
// Keeps the started routines and the delayed calls of a world. Waiting routines sit in
// queues ordered by due time, so a frame costs nothing for routines that are not due.

#include <coroutine>
#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "platform/core/Operations.h"
#include "platform/core/Routine.h"

namespace sr {

class World;

class RoutineScheduler;

struct RoutineRecord {
    RoutineScheduler* scheduler = nullptr;  // of the world the routine was started in
    std::uint32_t id = 0;
    std::uint32_t gen = 0;
    bool in_use = false;
    bool running = false;
    bool stop_requested = false;
    Component* owner = nullptr;          // the component it was started on
    std::vector<Component*> components;  // others it runs in (awaited or started members)
    Routine::Handle top;
    std::coroutine_handle<> current;
    WaitKind wait = WaitKind::None;
    std::uint64_t wait_seq = 0;
};

class RoutineScheduler {
  public:
    explicit RoutineScheduler(World& world);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // The live scheduler with this serial number, or null.
    static RoutineScheduler* by_serial(std::uint32_t serial);
    std::uint32_t serial() const { return serial_; }

    RoutineHandle start(Component& owner, Routine routine);
    bool running(std::uint32_t id, std::uint32_t gen) const;
    void stop(std::uint32_t id, std::uint32_t gen);
    void stop_all(Component& owner);
    // Frame phase: resume every routine whose wait is over, then the due delayed calls.
    void run_due();

    void invoke(Component& owner, std::string op, double seconds, Arg arg);
    void cancel_invoke(Component& owner, std::string_view op);

    // Called by the wait awaiter of the routine being run.
    void schedule(RoutineRecord& rec, std::coroutine_handle<> at, WaitKind kind, double seconds);
    // An awaited routine of `c` begins / ends inside `rec`. A component of another world is
    // refused (false).
    bool enter(RoutineRecord& rec, Component& c);
    void leave(RoutineRecord& rec, Component& c);

    std::size_t active_count() const { return active_; }
    // The handle of the most recent start() (empty when it did not start).
    RoutineHandle last_started() const { return last_started_; }

  private:
    struct Due {
        double due;
        std::uint64_t seq;
        std::uint32_t id;
        bool operator>(const Due& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct DueFrame {
        std::int64_t frame;
        std::uint64_t seq;
        std::uint32_t id;
    };
    struct Invoke {
        double due;  // scaled time; for next-frame calls the frame they were made in
        std::uint64_t seq;
        Ref<Component> owner;
        std::string op;
        Arg arg;
        bool cancelled = false;
    };
    using Heap = std::priority_queue<Due, std::vector<Due>, std::greater<Due>>;

    void resume(RoutineRecord& rec);
    void finish(RoutineRecord& rec);
    void resume_heap(Heap& heap, double now);
    RoutineRecord* waiting(std::uint32_t id, std::uint64_t seq);
    void run_invoke(Invoke& inv);
    static void forget(Component& c, std::uint32_t id, bool all);

    World& world_;
    std::uint32_t serial_ = 0;
    std::vector<std::unique_ptr<RoutineRecord>> records_;
    std::vector<std::uint32_t> free_;
    std::size_t active_ = 0;
    RoutineHandle last_started_;
    std::uint64_t seq_ = 0;
    Heap scaled_;
    Heap real_;
    // Double-buffered, so next-frame waits allocate nothing once warmed up.
    std::vector<DueFrame> next_frame_;
    std::vector<DueFrame> due_frame_;
    std::vector<Invoke> invokes_;        // kept as a heap on due
    std::vector<Invoke> frame_invokes_;  // calls with no delay: run on the next frame
    std::vector<Invoke> due_invokes_;
};

}  // namespace sr
