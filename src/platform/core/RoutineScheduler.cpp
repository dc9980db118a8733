#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sr {

namespace {
// Below this a positive wait is treated as "next frame", so that a wait never resumes in
// the frame that scheduled it.
constexpr double kMinWait = 1e-6;
// Clock comparisons allow for the rounding of summed frame times.
constexpr double kClockSlack = 1e-9;

bool invoke_later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

// --- coroutine plumbing -------------------------------------------------------------------

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    if (auto cont = h.promise().continuation) return cont;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    h_.promise().record = parent.promise().record;
    h_.promise().continuation = parent;
    return h_;
}

void Routine::await_resume() {
    if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineRecord* rec = h.promise().record;
    // A routine that was never started has no record; it stays suspended until its owner
    // (the Routine object) destroys it.
    if (!rec) return;
    World::current().routines().schedule(*rec, h, kind, seconds);
}

bool RoutineHandle::running() const {
    World* w = World::current_or_null();
    return w && id_ != 0 && w->routines().running(id_, gen_);
}

void RoutineHandle::stop() {
    if (World* w = World::current_or_null(); w && id_ != 0) w->routines().stop(id_, gen_);
}

void start_routine_for(Component& owner, Routine routine) {
    owner.world().routines().start(owner, std::move(routine));
}

// --- scheduler ----------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {
    records_.push_back(std::make_unique<RoutineRecord>());  // id 0 means "none"
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : records_)
        if (r->in_use && r->top) r->top.destroy();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    last_started_ = {};
    if (!routine.valid()) return {};
    if (!owner.game_object().active_in_hierarchy() || owner.game_object().destroy_pending()) {
        log_warning("routine of ", owner.type_name(), " on ", owner.name(),
                    " not started: its object is inactive");
        return {};
    }
    std::uint32_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(records_.size());
        records_.push_back(std::make_unique<RoutineRecord>());
        records_.back()->id = id;
    }
    RoutineRecord& rec = *records_[id];
    rec.in_use = true;
    rec.running = false;
    rec.stop_requested = false;
    rec.owner = &owner;
    rec.top = routine.release();
    rec.top.promise().record = &rec;
    rec.current = {};
    rec.wait = WaitKind::None;
    owner.routines_.push_back(id);
    ++active_;
    RoutineHandle handle(id, rec.gen);
    resume(rec);
    last_started_ = handle;  // after resume: routines it starts must not replace it
    return handle;
}

bool RoutineScheduler::running(std::uint32_t id, std::uint32_t gen) const {
    return id < records_.size() && records_[id]->in_use && records_[id]->gen == gen;
}

void RoutineScheduler::stop(std::uint32_t id, std::uint32_t gen) {
    if (!running(id, gen)) return;
    RoutineRecord& rec = *records_[id];
    if (rec.running)
        rec.stop_requested = true;  // ends at its next wait; its frame is in use now
    else
        finish(rec);
}

void RoutineScheduler::stop_all(Component& owner) {
    std::vector<std::uint32_t> ids = owner.routines_;
    for (std::uint32_t id : ids) stop(id, records_[id]->gen);
}

void RoutineScheduler::resume(RoutineRecord& rec) {
    std::coroutine_handle<> h = rec.current ? rec.current : std::coroutine_handle<>(rec.top);
    rec.current = {};
    rec.wait = WaitKind::None;
    rec.running = true;
    h.resume();
    rec.running = false;
    if (rec.top.done()) {
        if (auto e = rec.top.promise().exception) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                report_fault(rec.owner, "routine", ex.what());
            } catch (...) {
                report_fault(rec.owner, "routine", "unknown exception");
            }
        }
        finish(rec);
    } else if (rec.stop_requested) {
        finish(rec);
    }
}

void RoutineScheduler::finish(RoutineRecord& rec) {
    if (rec.top) rec.top.destroy();
    rec.top = {};
    rec.current = {};
    auto& owned = rec.owner->routines_;
    owned.erase(std::remove(owned.begin(), owned.end(), rec.id), owned.end());
    rec.owner = nullptr;
    rec.in_use = false;
    rec.wait = WaitKind::None;
    ++rec.gen;
    free_.push_back(rec.id);
    --active_;
}

void RoutineScheduler::schedule(RoutineRecord& rec, std::coroutine_handle<> at, WaitKind kind,
                                double seconds) {
    rec.current = at;
    if (kind != WaitKind::NextFrame && seconds < kMinWait) kind = WaitKind::NextFrame;
    rec.wait = kind;
    rec.wait_seq = ++seq_;
    const TimeState& t = world_.time();
    switch (kind) {
        case WaitKind::Scaled:
            scaled_.push({t.time + seconds, rec.wait_seq, rec.id});
            break;
        case WaitKind::Real:
            real_.push({t.unscaled_time + seconds, rec.wait_seq, rec.id});
            break;
        default:
            next_frame_.push_back({t.frame_count, rec.wait_seq, rec.id});
            break;
    }
}

RoutineRecord* RoutineScheduler::waiting(std::uint32_t id, std::uint64_t seq) {
    RoutineRecord& rec = *records_[id];
    if (!rec.in_use || rec.running || rec.wait == WaitKind::None || rec.wait_seq != seq)
        return nullptr;
    return &rec;
}

void RoutineScheduler::resume_heap(Heap& heap, double now) {
    while (!heap.empty() && heap.top().due <= now + kClockSlack) {
        Due d = heap.top();
        heap.pop();
        if (RoutineRecord* rec = waiting(d.id, d.seq)) resume(*rec);
    }
}

void RoutineScheduler::run_due() {
    const TimeState& t = world_.time();
    if (!next_frame_.empty()) {
        std::vector<DueFrame> due;
        due.swap(next_frame_);
        for (const DueFrame& d : due) {
            if (d.frame >= t.frame_count) {
                next_frame_.push_back(d);  // scheduled this frame: resumes on the next one
                continue;
            }
            if (RoutineRecord* rec = waiting(d.id, d.seq)) resume(*rec);
        }
    }
    resume_heap(scaled_, t.time);
    resume_heap(real_, t.unscaled_time);

    while (!invokes_.empty() && invokes_.front().due <= t.time + kClockSlack) {
        std::pop_heap(invokes_.begin(), invokes_.end(),
                      [](const Invoke& a, const Invoke& b) { return invoke_later(a, b); });
        Invoke inv = std::move(invokes_.back());
        invokes_.pop_back();
        Component* c = inv.owner.get();
        if (inv.cancelled || !c) continue;
        guarded(c, inv.op.c_str(), [&] { call_operation(*c, inv.op, inv.arg); });
    }
}

void RoutineScheduler::invoke(Component& owner, std::string op, double seconds, Arg arg) {
    invokes_.push_back({world_.time().time + std::max(seconds, kMinWait), ++seq_,
                        Ref<Component>(owner), std::move(op), std::move(arg)});
    std::push_heap(invokes_.begin(), invokes_.end(),
                   [](const Invoke& a, const Invoke& b) { return invoke_later(a, b); });
}

void RoutineScheduler::cancel_invoke(Component& owner, std::string_view op) {
    for (Invoke& inv : invokes_)
        if (inv.owner.get() == &owner && inv.op == op) inv.cancelled = true;
}

}  // namespace sr
