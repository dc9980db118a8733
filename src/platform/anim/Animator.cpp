/*
 * Runs a small state machine per layer and writes the sampled tracks to transforms. update() picks
 * the clock and calls advance(), which moves state times, ends fades or starts transitions, has
 * apply() blend and write the values, and then invokes the events it gathered. What can play is
 * held in `layers` and `parameters`; where playback stands is held in run_, matched to them by
 * index. ensure_initialised() must run before code that indexes run_ directly, while the public
 * queries also answer without it.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ContentFault.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sr {

namespace {
// The name queries return references, so "nothing" needs a string that outlives the call.
const std::string kNone;
}  // namespace

// Everything one transform receives from one apply(), written at once so that the three
// Euler angles go in as one rotation.
struct Animator::Pending {
    Transform* transform = nullptr;
    // Indexed by the number of the AnimatedProperty. write() takes 0 to 2 as position, 3 to 5 as
    // Euler angles, 6 to 8 as scale and 9 as active, so the enumerators have to keep that order.
    float value[10] = {};
    bool has[10] = {};
};

AnimatorLayer& Animator::add_layer(std::string name) {
    layers.push_back(AnimatorLayer{});
    layers.back().name = std::move(name);
    return layers.back();
}

AnimatorState& Animator::add_state(std::string name, float length, int layer) {
    // Layer 0 is the one layer created on demand; higher ones have to be added first.
    if (layers.empty() && layer == 0) add_layer("Base Layer");
    auto& l = sr::at(layers, layer, "animator layers");
    return l.add_state(std::move(name), length);
}

void Animator::add_parameter(std::string name, bool default_value) {
    parameters.push_back({std::move(name), default_value});
}

void Animator::add_transition(AnimatorTransition transition, int layer) {
    sr::at(layers, layer, "animator layers").transitions.push_back(std::move(transition));
}

void Animator::ensure_initialised() {
    Run& run = *run_;
    // Appends just the missing tail, so parameters and layers added during play get an entry while
    // existing ones keep their progress. With 2 values and 3 parameters, one default is added.
    // Entries match by index, so reordering `parameters` or `layers` during play would pair them
    // wrongly.
    while (run.values.size() < parameters.size())
        run.values.push_back(parameters[run.values.size()].default_value);
    while (run.layers.size() < layers.size()) {
        const AnimatorLayer& l = layers[run.layers.size()];
        LayerRun r;
        // A layer without states keeps current at -1, which means it plays nothing. As it now has
        // an entry, a state added to it later starts through play() or cross_fade(), not by
        // itself.
        if (!l.states.empty()) {
            int idx = l.default_state.empty() ? 0 : state_index(l, l.default_state);
            if (idx < 0) {
                log_error("Animator on ", name(), ": layer ", l.name, " has no default state ",
                          l.default_state, "; playing ", l.states.front().name);
                idx = 0;
            }
            r.current = idx;
        }
        run.layers.push_back(r);
    }
    run.initialised = true;
}

const AnimatorLayer& Animator::layer_at(int layer) const {
    if (layer < 0 || layer >= layer_count())
        throw ContentFault("Animator on " + name() + " has no layer " + std::to_string(layer));
    return layers[static_cast<std::size_t>(layer)];
}

int Animator::state_index(const AnimatorLayer& layer, std::string_view state) const {
    for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == state) return static_cast<int>(i);
    return -1;
}

// Callers use the returned index unchecked. They look it up before touching the playback data, so
// an unknown name throws and leaves that data as it was.
int Animator::require_state(int layer, std::string_view state) const {
    const AnimatorLayer& l = layer_at(layer);
    int idx = state_index(l, state);
    if (idx < 0)
        throw ContentFault("Animator on " + name() + " has no state \"" + std::string(state) +
                           "\" in layer " + std::to_string(layer));
    return idx;
}

int Animator::parameter_index(std::string_view parameter) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameter) return static_cast<int>(i);
    throw ContentFault("Animator on " + name() + " has no parameter \"" + std::string(parameter) +
                       "\"");
}

void Animator::set_bool(std::string_view parameter, bool value) {
    int idx = parameter_index(parameter);
    // While the component is off run_ is empty, so the slots are made first. on_enable() then
    // finds them in place and keeps the value set here.
    ensure_initialised();
    run_->values[static_cast<std::size_t>(idx)] = value;
}

bool Animator::get_bool(std::string_view parameter) const {
    int idx = parameter_index(parameter);
    const Run& run = *run_;
    // Without a run entry the parameter still has its default, which is what ensure_initialised()
    // would store.
    if (static_cast<std::size_t>(idx) < run.values.size())
        return run.values[static_cast<std::size_t>(idx)];
    return parameters[static_cast<std::size_t>(idx)].default_value;
}

bool Animator::has_state(std::string_view state, int layer) const {
    if (layer < 0 || layer >= layer_count()) return false;
    return state_index(layers[static_cast<std::size_t>(layer)], state) >= 0;
}

// Clears any fade as well, so play() cuts a running transition short. Marking the state fresh lets
// an event at time 0 fire on the next advance.
void Animator::start_state(LayerRun& r, int state, double time) {
    r.current = state;
    r.time = time;
    r.current_fresh = true;
    r.next = -1;
    r.fade_elapsed = r.fade_duration = 0;
}

void Animator::play(std::string_view state, int layer, float normalized_time) {
    int idx = require_state(layer, state);
    ensure_initialised();
    const AnimatorState& s =
        layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(idx)];
    // Run times are in seconds: 0.25 of a 4 s state starts at 1 s.
    start_state(run_->layers[static_cast<std::size_t>(layer)], idx,
                static_cast<double>(normalized_time) * s.length);
}

void Animator::cross_fade(std::string_view state, float normalized_transition, int layer) {
    int idx = require_state(layer, state);
    ensure_initialised();
    start_fade(layer, idx, normalized_transition);
}

void Animator::start_fade(int layer, int state, float normalized_transition) {
    LayerRun& r = run_->layers[static_cast<std::size_t>(layer)];
    const AnimatorLayer& l = layers[static_cast<std::size_t>(layer)];
    // A fade that interrupts another carries on from the state it was fading to.
    if (r.next >= 0) {
        // This has to come before the duration is worked out, because the state being left, and
        // with it the length used, changes here.
        r.current = r.next;
        r.time = r.next_time;
        r.current_fresh = r.next_fresh;
        r.next = -1;
    }
    const AnimatorState& from =
        l.states[static_cast<std::size_t>(r.current >= 0 ? r.current : state)];
    // The fade is a share of the length of the state being left: 0.25 of a 2 s state lasts 0.5 s.
    double duration = static_cast<double>(normalized_transition) * from.length;
    // With nothing to fade from, or no time to do it, the state starts at once. A layer that has a
    // next state therefore has a fade_duration above 0, and transition_progress() can divide by
    // it.
    if (r.current < 0 || duration <= 0) {
        start_state(r, state, 0);
        return;
    }
    r.next = state;
    r.next_time = 0;
    r.next_fresh = true;
    r.fade_elapsed = 0;
    r.fade_duration = duration;
}

const std::string& Animator::current_state(int layer) const {
    layer_at(layer);
    const Run& run = *run_;
    if (static_cast<std::size_t>(layer) >= run.layers.size()) {
        const AnimatorLayer& l = layers[static_cast<std::size_t>(layer)];
        if (l.states.empty()) return kNone;
        // Names the state the layer would start in, with the same fallback to the first state as
        // ensure_initialised().
        int idx = l.default_state.empty() ? 0 : std::max(0, state_index(l, l.default_state));
        return l.states[static_cast<std::size_t>(idx)].name;
    }
    int idx = run.layers[static_cast<std::size_t>(layer)].current;
    return idx < 0
               ? kNone
               : layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(idx)].name;
}

const std::string& Animator::next_state(int layer) const {
    layer_at(layer);
    const Run& run = *run_;
    if (static_cast<std::size_t>(layer) >= run.layers.size()) return kNone;
    int idx = run.layers[static_cast<std::size_t>(layer)].next;
    return idx < 0
               ? kNone
               : layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(idx)].name;
}

bool Animator::is_in_transition(int layer) const {
    return !next_state(layer).empty();
}

float Animator::transition_progress(int layer) const {
    if (!is_in_transition(layer)) return 0;
    const LayerRun& r = run_->layers[static_cast<std::size_t>(layer)];
    return static_cast<float>(std::clamp(r.fade_elapsed / r.fade_duration, 0.0, 1.0));
}

float Animator::normalized_time(int layer) const {
    layer_at(layer);
    const Run& run = *run_;
    if (static_cast<std::size_t>(layer) >= run.layers.size()) return 0;
    const LayerRun& r = run.layers[static_cast<std::size_t>(layer)];
    if (r.current < 0) return 0;
    const AnimatorState& s =
        layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(r.current)];
    // A state without length counts as finished, so a transition with an exit time up to 1 can
    // leave it straight away.
    return s.length > 0 ? static_cast<float>(r.time / s.length) : 1.0f;
}

const std::string& Animator::live_camera() const {
    const Run& run = *run_;
    // Goes from the top layer down and skips layers that have no run entry yet. As the state being
    // faded to is preferred, the camera changes when a fade starts, not when it ends.
    for (std::size_t i = std::min(layers.size(), run.layers.size()); i-- > 0;) {
        const LayerRun& r = run.layers[i];
        int idx = r.next >= 0 ? r.next : r.current;
        if (idx < 0) continue;
        const std::string& cam = layers[i].states[static_cast<std::size_t>(idx)].camera;
        if (!cam.empty()) return cam;
    }
    return kNone;
}

bool Animator::conditions_hold(const AnimatorTransition& t) const {
    // An empty list counts as true; advance() makes such transitions wait for their exit time.
    for (const AnimatorCondition& c : t.conditions)
        if (run_->values[static_cast<std::size_t>(parameter_index(c.parameter))] != c.value)
            return false;
    return true;
}

void Animator::advance_state(const AnimatorState& state, double& time, bool& fresh, double dt,
                             std::vector<Event>& fired) {
    double length = state.length > 0 ? state.length : 1e-6;
    double before = time / length;
    // A negative step, as from a negative speed, leaves the time where it is.
    time += std::max(0.0, dt);
    double after = time / length;
    bool include_start = fresh;
    // Cleared before the early return, so the flag is used up by the first advance whether or not
    // the state has events.
    fresh = false;
    if (state.events.empty()) return;
    auto fire_between = [&](double lo, double hi, bool from_start) {
        for (const AnimatorEventKey& k : state.events) {
            double t = k.normalized_time;
            // The lower end is left out and the upper end included. An event at 0.5 reached
            // exactly fires in that step, and the next one, starting from 0.5, does not fire it
            // again. A fresh start includes the lower end too.
            if ((t > lo || (from_start && t >= lo)) && t <= hi) fired.push_back(k.event);
        }
    };
    if (!state.loop) {
        // Past its end a state that does not loop has no events left. A fresh one may still go on,
        // so starting at 1 can fire an event placed at 1.
        if (before >= 1 && !include_start) return;
        fire_between(before, std::min(after, 1.0), include_start);
        return;
    }
    // A looping state fires its events once per pass.
    double first = std::floor(before), last = std::floor(after);
    // Limits a very long step to the last three whole passes and the one in progress. Going from
    // 0.5 to 10.2 handles passes 7 to 10 and drops the earlier ones.
    if (last - first > 3) first = last - 3;
    // Each pass is checked over its own part of 0 to 1. From 0.8 to 2.3 these are 0.8 to 1, then 0
    // to 1, then 0 to 0.3, with an event at 0 included in the second and third.
    for (double cycle = first; cycle <= last; cycle += 1) {
        bool starts_here = cycle > std::floor(before) || include_start;
        double lo = cycle == std::floor(before) ? before - cycle : 0.0;
        double hi = cycle == last ? after - cycle : 1.0;
        fire_between(lo, hi, starts_here && lo == 0.0);
    }
}

void Animator::advance(float dt) {
    ensure_initialised();
    // Events are gathered here and invoked at the very end, since a handler may call play() or
    // disable the component and change the run data the loop refers to.
    std::vector<Event> fired;
    Run& run = *run_;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const AnimatorLayer& l = layers[i];
        LayerRun& r = run.layers[i];
        if (r.current < 0) continue;
        const AnimatorState& cur = l.states[static_cast<std::size_t>(r.current)];
        advance_state(cur, r.time, r.current_fresh, static_cast<double>(dt) * speed * cur.speed,
                      fired);
        if (r.next >= 0) {
            const AnimatorState& nxt = l.states[static_cast<std::size_t>(r.next)];
            advance_state(nxt, r.next_time, r.next_fresh,
                          static_cast<double>(dt) * speed * nxt.speed, fired);
            // Fade time follows the animator's speed but not the speed of either state.
            r.fade_elapsed += static_cast<double>(dt) * speed;
            if (r.fade_elapsed >= r.fade_duration) {
                r.current = r.next;
                // The new state keeps the time it gained while fading in, so it does not start
                // over when the fade ends.
                r.time = r.next_time;
                r.current_fresh = r.next_fresh;
                r.next = -1;
                r.fade_elapsed = r.fade_duration = 0;
            }
            // Transitions are not looked at during a fade, nor in the step that ends it.
            continue;
        }
        float norm = normalized_time(static_cast<int>(i));
        for (const AnimatorTransition& t : l.transitions) {
            // An empty `from` matches whichever state is playing, except the target itself;
            // otherwise the state would restart for as long as the conditions held.
            if (t.from.empty() ? t.to == cur.name : t.from != cur.name) continue;
            // A transition without conditions would be taken at once, so it waits for its exit
            // time even when has_exit_time is off.
            bool wait_exit = t.has_exit_time || t.conditions.empty();
            if (wait_exit && norm < t.exit_time) continue;
            if (!conditions_hold(t)) continue;
            int to = require_state(static_cast<int>(i), t.to);
            start_fade(static_cast<int>(i), to, t.duration);
            // List order is priority: the first transition that passes wins, and at most one is
            // taken per layer and step.
            break;
        }
    }
    apply();
    for (const Event& e : fired) e.invoke();
}

void Animator::awake() {
    ensure_initialised();
}

void Animator::on_enable() {
    // Rebuilds what on_disable() dropped. Entries made in between, by set_bool() or play(), are
    // left alone.
    ensure_initialised();
}

// Replacing the whole Run drops states, fades, parameter values and remembered angles together,
// and leaves the transforms as they are.
void Animator::on_disable() {
    *run_ = Run{};
}

void Animator::update() {
    const TimeState& t = world().time();
    advance(unscaled_time ? t.unscaled_delta_time : t.delta_time);
}

Vec3 Animator::read_euler(Transform& t) {
    // One rotation can be described by different angles: 370 degrees may come back as 10. The
    // angles last written are returned as long as the rotation is still the one they produced; if
    // something else has turned the transform, the angles come from the transform.
    for (const EulerMemo& m : run_->eulers)
        if (m.transform == &t && m.written == t.local_rotation()) return m.euler;
    return t.local_euler_angles();
}

float Animator::read(Transform& t, AnimatedProperty p) {
    Vec3 v;
    int axis = 0;
    switch (p) {
        case AnimatedProperty::PositionX:
        case AnimatedProperty::PositionY:
        case AnimatedProperty::PositionZ:
            v = t.local_position();
            axis = static_cast<int>(p) - static_cast<int>(AnimatedProperty::PositionX);
            break;
        case AnimatedProperty::EulerX:
        case AnimatedProperty::EulerY:
        case AnimatedProperty::EulerZ:
            v = read_euler(t);
            axis = static_cast<int>(p) - static_cast<int>(AnimatedProperty::EulerX);
            break;
        case AnimatedProperty::ScaleX:
        case AnimatedProperty::ScaleY:
        case AnimatedProperty::ScaleZ:
            v = t.local_scale();
            axis = static_cast<int>(p) - static_cast<int>(AnimatedProperty::ScaleX);
            break;
        case AnimatedProperty::Active:
            return t.game_object().active_self() ? 1.0f : 0.0f;
    }
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

void Animator::write(Pending& p) {
    Transform& t = *p.transform;
    // Axes without a track keep the transform's present value.
    auto merge = [&](Vec3 v, int base) {
        if (p.has[base]) v.x = p.value[base];
        if (p.has[base + 1]) v.y = p.value[base + 1];
        if (p.has[base + 2]) v.z = p.value[base + 2];
        return v;
    };
    if (p.has[0] || p.has[1] || p.has[2]) t.set_local_position(merge(t.local_position(), 0));
    if (p.has[3] || p.has[4] || p.has[5]) {
        Vec3 e = merge(read_euler(t), 3);
        t.set_local_euler_angles(e);
        auto& memos = run_->eulers;
        auto it =
            std::find_if(memos.begin(), memos.end(), [&](auto& m) { return m.transform == &t; });
        if (it == memos.end()) it = memos.insert(memos.end(), EulerMemo{&t, {}, {}});
        // Stores the rotation as read back from the transform, because read_euler() compares it
        // for exact equality.
        it->written = t.local_rotation();
        it->euler = e;
    }
    if (p.has[6] || p.has[7] || p.has[8]) t.set_local_scale(merge(t.local_scale(), 6));
    // The value may come from a blend, so an object fading from inactive to active switches on
    // just after the halfway point.
    if (p.has[9]) t.game_object().set_active(p.value[9] > 0.5f);
}

void Animator::apply() {
    Run& run = *run_;
    std::vector<Pending> pending;
    // The returned reference holds until the next call, which may grow the vector.
    auto slot = [&](Transform* t) -> Pending& {
        for (Pending& p : pending)
            if (p.transform == t) return p;
        pending.push_back(Pending{});
        pending.back().transform = t;
        return pending.back();
    };
    // An empty path means the animator's own transform. Tracks whose path finds nothing are
    // skipped.
    auto resolve = [&](const std::string& path) -> Transform* {
        return path.empty() ? &transform() : transform().find(path);
    };
    struct Value {
        Transform* t;
        AnimatedProperty p;
        float v;
    };
    auto sample = [&](const AnimatorState& s, double time, std::vector<Value>& out) {
        // At 2.5 s a 2 s state is sampled at 0.5 s if it loops and held at 2 s if it does not.
        double local = s.loop && s.length > 0 ? std::fmod(time, static_cast<double>(s.length))
                                              : std::min(time, static_cast<double>(s.length));
        for (const AnimationTrack& tr : s.tracks)
            if (Transform* t = resolve(tr.path))
                out.push_back({t, tr.property, tr.curve.evaluate(static_cast<float>(local))});
    };

    // Layers only fill slots here, so when two of them animate the same property the later layer's
    // value replaces the earlier one's.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const AnimatorLayer& l = layers[i];
        const LayerRun& r = run.layers[i];
        if (r.current < 0) continue;
        std::vector<Value> values;
        sample(l.states[static_cast<std::size_t>(r.current)], r.time, values);
        if (r.next >= 0) {
            float w =
                r.fade_duration > 0 ? static_cast<float>(r.fade_elapsed / r.fade_duration) : 1.0f;
            std::vector<Value> to;
            sample(l.states[static_cast<std::size_t>(r.next)], r.next_time, to);
            for (Value& a : values) {
                auto it = std::find_if(to.begin(), to.end(),
                                       [&](const Value& b) { return b.t == a.t && b.p == a.p; });
                // A property the next state does not animate blends toward the value the transform
                // has now. With both present, 2 and 6 at a weight of 0.25 give 3.
                float target = it != to.end() ? it->v : read(*a.t, a.p);
                a.v = lerp(a.v, target, w);
                // Matched entries are removed, so `to` ends up with the properties that only the
                // next state animates, and the loop below blends those in.
                if (it != to.end()) to.erase(it);
            }
            for (Value& b : to) values.push_back({b.t, b.p, lerp(read(*b.t, b.p), b.v, w)});
        }
        for (const Value& v : values) {
            float value = v.v;
            // Layer 0 applies in full whatever its weight, and so does the active switch on the
            // other layers.
            if (i > 0 && l.weight < 1 && v.p != AnimatedProperty::Active)
                value = lerp(read(*v.t, v.p), value, l.weight);
            Pending& p = slot(v.t);
            int k = static_cast<int>(v.p);
            p.value[k] = value;
            p.has[k] = true;
        }
    }
    // Writing waits until the layers are all sampled, so the calls to read() above see the
    // transforms as they were before this step.
    for (Pending& p : pending) write(p);
}

void Animator::bind(OperationTable<Animator>& ops) {
    // Bound through the one-argument wrapper, so a call by name plays on layer 0 from the
    // beginning.
    ops.add("Play", &Animator::play_by_name);
}

}  // namespace sr
