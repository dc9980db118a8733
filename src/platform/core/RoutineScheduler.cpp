/*
 * Runs routines and delayed operation calls for one world. Starting a routine files it in a record
 * and runs it at once; at a wait, the awaiter reaches the record through the promise and queues it
 * by frame, scaled time or real time. run_due, given the world's clocks, takes what has come due
 * and resumes the innermost suspended frame. A whole chain of awaited routines shares one record,
 * which also lists the components it runs in, so stopping one of these ends the chain. Queue
 * entries are not withdrawn on a stop; sequence numbers and generations make old entries and
 * handles harmless.
 */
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

// The standard heap functions keep the greatest element in front, so "later" as the ordering puts
// the earliest there. Equal times go by sequence: of two calls due at 2.0 with seq 3 and 5, seq 3
// runs first.
bool invoke_later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

// Handles hold a serial and look it up here, not a pointer, so one that outlives its world finds
// nothing.
std::vector<RoutineScheduler*>& live_schedulers() {
    static std::vector<RoutineScheduler*> live;
    return live;
}
// Starts at 1 because serial 0 in a handle stands for the active world's scheduler.
std::uint32_t g_next_serial = 1;
}  // namespace

// --- coroutine plumbing -------------------------------------------------------------------

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // Leaving comes before the caller continues, so a later stop of the child's component no
    // longer ends the caller. The top routine never has `entered` set; finish() clears its
    // components.
    if (p.entered && p.record && p.owner) {
        p.entered = false;
        p.record->scheduler->leave(*p.record, *p.owner);
    }
    if (auto cont = p.continuation) return cont;
    // With no caller to continue, control returns to resume(), which then sees the top frame as
    // done.
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = h_.promise();
    // The child joins the caller's record, so its waits are filed there and a stop reaches the
    // whole chain.
    child.record = parent.promise().record;
    child.continuation = parent;
    if (child.record && child.owner) {
        if (!child.record->scheduler->enter(*child.record, *child.owner)) {
            // Refused: the child never runs, and the awaiting routine ends with the fault.
            child.record = nullptr;
            child.continuation = {};
            child.exception = std::make_exception_ptr(
                ContentFault("awaited a routine of " + child.owner->type_name() + " on " +
                             child.owner->name() + ", a component of another world"));
            return parent;
        }
        child.entered = true;
    }
    // Control passes straight into the child within the same resume() call. If enter() requested a
    // stop, the chain still runs until it next suspends or completes, and is finished then.
    return h_;
}

void Routine::await_resume() {
    // Rethrows in the caller's body, so a fault climbs one caller at a time unless caught, and
    // resume() reports it once it leaves the top routine.
    if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineRecord* rec = h.promise().record;
    // A routine that was never started has no record; it stays suspended until its owner
    // (the Routine object) destroys it.
    if (!rec) return;
    rec->scheduler->schedule(*rec, h, kind, seconds);
}

namespace {
RoutineScheduler* scheduler_of(std::uint32_t serial) {
    if (serial != 0) return RoutineScheduler::by_serial(serial);
    World* w = World::current_or_null();
    return w ? &w->routines() : nullptr;
}
}  // namespace

bool RoutineHandle::running() const {
    RoutineScheduler* s = scheduler_of(scheduler_);
    return s && id_ != 0 && s->running(id_, gen_);
}

void RoutineHandle::stop() {
    if (RoutineScheduler* s = scheduler_of(scheduler_); s && id_ != 0) s->stop(id_, gen_);
}

void start_routine_for(Component& owner, Routine routine) {
    owner.world().routines().start(owner, std::move(routine));
}

// --- scheduler ----------------------------------------------------------------------------

RoutineScheduler::RoutineScheduler(World& world) : world_(world), serial_(g_next_serial++) {
    records_.push_back(std::make_unique<RoutineRecord>());  // id 0 means "none"
    live_schedulers().push_back(this);
}

RoutineScheduler::~RoutineScheduler() {
    auto& live = live_schedulers();
    // Delisted before the frames go: destructors of their locals may use handles with this serial,
    // which must no longer reach a scheduler being torn down.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Destroying the top frame is enough, since an awaited Routine lives in its caller's frame and
    // destroys its own in turn.
    for (auto& r : records_)
        if (r->in_use && r->top) r->top.destroy();
}

RoutineScheduler* RoutineScheduler::by_serial(std::uint32_t serial) {
    for (RoutineScheduler* s : live_schedulers())
        if (s->serial_ == serial) return s;
    return nullptr;
}

namespace {
bool can_run_in(const Component& c) {
    const GameObject& g = c.game_object();
    return g.active_in_hierarchy() && !g.destroy_pending() && !g.dying();
}
}  // namespace

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    // Filed with the component's own world: the ids a component keeps name records of its
    // world's scheduler only, so either world can go first.
    if (RoutineScheduler& own = owner.world().routines(); &own != this) {
        last_started_ = {};
        return own.start(owner, std::move(routine));
    }
    last_started_ = {};
    if (!routine.valid()) return {};
    // From here the frame has no owning Routine, so each early return below must destroy it.
    Routine::Handle top = routine.release();
    Component* member_of = top.promise().owner;
    // The owner is listed once on its own; a null here keeps it from being filed a second time.
    if (member_of == &owner) member_of = nullptr;
    if (member_of && &member_of->world() != &world_) {
        report_fault(&owner, "start_routine",
                     ("a routine of " + member_of->type_name() + " on " + member_of->name() +
                      ", a component of another world")
                         .c_str());
        top.destroy();
        return {};
    }
    for (Component* c : {&owner, member_of}) {
        if (c && !can_run_in(*c)) {
            log_warning("routine of ", c->type_name(), " on ", c->name(),
                        " not started: its object is inactive");
            top.destroy();
            return {};
        }
    }
    std::uint32_t id;
    // A reused record keeps its generation, which finish() has already raised, so handles to the
    // earlier routine do not match the new one.
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(records_.size());
        records_.push_back(std::make_unique<RoutineRecord>());
        records_.back()->id = id;
    }
    // Records are held by pointer, so this reference stays good when the routine starts others and
    // records_ grows.
    RoutineRecord& rec = *records_[id];
    rec.scheduler = this;
    rec.in_use = true;
    rec.running = false;
    rec.stop_requested = false;
    rec.owner = &owner;
    rec.components.clear();
    rec.top = top;
    // Must be set before the first resume: waits and awaited children find the scheduler through
    // it, and a wait without a record is never queued.
    rec.top.promise().record = &rec;
    rec.current = {};
    rec.wait = WaitKind::None;
    owner.life_->routines.push_back(id);
    if (member_of) {
        rec.components.push_back(member_of);
        member_of->life_->routines.push_back(id);
    }
    ++active_;
    // Made before resume() because the routine may end in its first run. If gen is 4, finishing
    // raises it to 5, and this handle correctly reads as not running; one made afterwards would
    // match the record's next user.
    RoutineHandle handle(id, rec.gen, serial_);
    resume(rec);
    last_started_ = handle;  // after resume: routines it starts must not replace it
    return handle;
}

// A component is added once per awaited routine, so nested routines of the same one give repeated
// entries, which leave() takes off one at a time. False means another world, with nothing filed.
bool RoutineScheduler::enter(RoutineRecord& rec, Component& c) {
    if (&c.world() != &world_) return false;
    rec.components.push_back(&c);
    c.life_->routines.push_back(rec.id);
    // Awaiting a routine of a component that cannot run ends the whole routine.
    if (!can_run_in(c)) rec.stop_requested = true;
    return true;
}

void RoutineScheduler::leave(RoutineRecord& rec, Component& c) {
    auto it = std::find(rec.components.rbegin(), rec.components.rend(), &c);
    // Removes the innermost entry only. With {A, B, A} and c = A, the reverse search stops at
    // index 2, and stepping once before base() gives a forward iterator to that same index,
    // leaving the outer A.
    if (it != rec.components.rend()) rec.components.erase(std::next(it).base());
    forget(c, rec.id, false);
}

// With `all` false, one filing of the id goes and those of outer routines stay; finish() passes
// true, as the record is about to be reused.
void RoutineScheduler::forget(Component& c, std::uint32_t id, bool all) {
    auto& owned = c.life_->routines;
    if (all) {
        owned.erase(std::remove(owned.begin(), owned.end(), id), owned.end());
    } else if (auto it = std::find(owned.begin(), owned.end(), id); it != owned.end()) {
        owned.erase(it);
    }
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
    if (owner.life_->routines.empty()) return;
    // Stopping edits the list being walked, so ids are copied with their generations. For ids {7,
    // 7} at gen 2, the first stop raises it to 3 and the second, still asking for 2, does nothing.
    // The same guards an id reused by a frame's destructor.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> targets;
    targets.reserve(owner.life_->routines.size());
    for (std::uint32_t id : owner.life_->routines) targets.emplace_back(id, records_[id]->gen);
    for (auto [id, gen] : targets) stop(id, gen);
}

void RoutineScheduler::resume(RoutineRecord& rec) {
    // Resumes the frame that waited, which may be a child deep in the chain; a routine not yet run
    // has none and begins at the top.
    std::coroutine_handle<> h = rec.current ? rec.current : std::coroutine_handle<>(rec.top);
    rec.current = {};
    rec.wait = WaitKind::None;
    rec.running = true;
    h.resume();
    rec.running = false;
    if (rec.top.done()) {
        // Reported before finish(), which clears the owner that the report names.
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
    // Forget first: destroying the frames runs destructors of their locals.
    forget(*rec.owner, rec.id, true);
    for (Component* c : rec.components) forget(*c, rec.id, true);
    rec.components.clear();
    rec.owner = nullptr;
    // The frame is taken out and destroyed last, when the record is already free and its
    // generation raised. A local's destructor may then stop this routine's handle, which does
    // nothing, or start a routine that takes over this very record.
    Routine::Handle top = std::exchange(rec.top, {});
    rec.current = {};
    rec.in_use = false;
    rec.wait = WaitKind::None;
    ++rec.gen;
    free_.push_back(rec.id);
    --active_;
    if (top) top.destroy();
}

void RoutineScheduler::schedule(RoutineRecord& rec, std::coroutine_handle<> at, WaitKind kind,
                                double seconds) {
    rec.current = at;
    // A wait of 1e-7 seconds, for example, goes to the next-frame queue.
    if (kind != WaitKind::NextFrame && seconds < kMinWait) kind = WaitKind::NextFrame;
    rec.wait = kind;
    // Each wait gets a fresh number, stored in both record and queue entry; waiting() needs them
    // equal before it resumes anything.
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

// Gives null for an entry whose routine has ended, is running now or has moved on to another wait,
// also when the record now serves another routine.
RoutineRecord* RoutineScheduler::waiting(std::uint32_t id, std::uint64_t seq) {
    RoutineRecord& rec = *records_[id];
    if (!rec.in_use || rec.running || rec.wait == WaitKind::None || rec.wait_seq != seq)
        return nullptr;
    return &rec;
}

void RoutineScheduler::resume_heap(Heap& heap, double now) {
    // The slack lets a wait due at 1.0 resume when the clock reads 0.9999999999999999, the sum of
    // ten doubles of 0.1. It is far smaller than kMinWait, so a wait filed by a resumed routine is
    // not picked up by this same pass.
    while (!heap.empty() && heap.top().due <= now + kClockSlack) {
        // Copied and popped first, since the resumed routine may push onto this heap.
        Due d = heap.top();
        heap.pop();
        if (RoutineRecord* rec = waiting(d.id, d.seq)) resume(*rec);
    }
}

void RoutineScheduler::run_invoke(Invoke& inv) {
    Component* c = inv.owner.get();
    // Cancelled calls and calls whose owner is gone stay queued until due and are dropped here.
    if (inv.cancelled || !c) return;
    guarded(c, inv.op.c_str(), [&] { call_operation(*c, inv.op, inv.arg); });
}

void RoutineScheduler::run_due() {
    const TimeState& t = world_.time();
    if (!next_frame_.empty()) {
        due_frame_.clear();
        // Swapped out because resumed routines append to next_frame_ while this loop runs, which
        // could otherwise invalidate its iteration.
        due_frame_.swap(next_frame_);
        for (const DueFrame& d : due_frame_) {
            // A wait filed in frame 41 is kept while the count is 41 and resumes once it reads 42.
            if (d.frame >= t.frame_count) {
                next_frame_.push_back(d);  // scheduled this frame: resumes on the next one
                continue;
            }
            if (RoutineRecord* rec = waiting(d.id, d.seq)) resume(*rec);
        }
        due_frame_.clear();
    }
    resume_heap(scaled_, t.time);
    resume_heap(real_, t.unscaled_time);

    if (!frame_invokes_.empty()) {
        due_invokes_.clear();
        // Swapped for the same reason: an operation may itself ask for a call on the next frame.
        due_invokes_.swap(frame_invokes_);
        for (Invoke& inv : due_invokes_) {
            // For these entries `due` holds the frame number in which the call was requested, not
            // a time.
            if (static_cast<std::int64_t>(inv.due) >= t.frame_count) {
                frame_invokes_.push_back(std::move(inv));
                continue;
            }
            run_invoke(inv);
        }
        due_invokes_.clear();
    }
    while (!invokes_.empty() && invokes_.front().due <= t.time + kClockSlack) {
        // Moves the earliest call to the back, from where it is taken out before running, as the
        // operation may add calls and reallocate the vector.
        std::pop_heap(invokes_.begin(), invokes_.end(),
                      [](const Invoke& a, const Invoke& b) { return invoke_later(a, b); });
        Invoke inv = std::move(invokes_.back());
        invokes_.pop_back();
        run_invoke(inv);
    }
}

// The operation is kept by name and looked up when it runs, so an unknown name shows only then.
// Positive delays count in scaled time.
void RoutineScheduler::invoke(Component& owner, std::string op, double seconds, Arg arg) {
    if (seconds < kMinWait) {
        // No delay: the next frame, like a wait of 0, whatever the time scale.
        frame_invokes_.push_back({static_cast<double>(world_.time().frame_count), ++seq_,
                                  Ref<Component>(owner), std::move(op), std::move(arg)});
        return;
    }
    invokes_.push_back({world_.time().time + seconds, ++seq_, Ref<Component>(owner), std::move(op),
                        std::move(arg)});
    std::push_heap(invokes_.begin(), invokes_.end(),
                   [](const Invoke& a, const Invoke& b) { return invoke_later(a, b); });
}

void RoutineScheduler::cancel_invoke(Component& owner, std::string_view op) {
    // Marks instead of erasing, which leaves the heap order intact; every queued call of that name
    // on this owner is marked.
    for (auto* list : {&invokes_, &frame_invokes_})
        for (Invoke& inv : *list)
            if (inv.owner.get() == &owner && inv.op == op) inv.cancelled = true;
}

}  // namespace sr
