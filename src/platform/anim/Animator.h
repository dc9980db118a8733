#pragma once
// Plays the states set up on the component itself (AnimatorStates.h): one current state per
// layer, cross-fades between states, bool parameters that drive the transitions the scene
// defines, events at points of a state's time, and the name of the virtual camera the playing
// state makes live. Disabling the component (or its object) stops it where it is; enabling it
// again restarts it: every layer in its default state from the beginning, parameters back to
// their defaults (what is set while it is off is kept). Naming a state, layer or parameter
// that does not exist is a content fault.

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorStates.h"
#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

class Transform;

class Animator : public Component {
  public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    float speed = 1;
    bool unscaled_time = false;  // run on real time (keeps playing at time scale 0)

    // Scene set-up helpers. References returned stay valid until the next add.
    AnimatorLayer& add_layer(std::string name);
    AnimatorState& add_state(std::string name, float length = 1, int layer = 0);
    void add_parameter(std::string name, bool default_value = false);
    void add_transition(AnimatorTransition transition, int layer = 0);

    void set_bool(std::string_view parameter, bool value);
    bool get_bool(std::string_view parameter) const;

    // Switches the layer to the state at once, from `normalized_time`.
    void play(std::string_view state, int layer = 0, float normalized_time = 0);
    // Blends the layer from what it plays now to the state (started from its beginning) over
    // `normalized_transition` of the length of the state being left. 0 switches at once.
    void cross_fade(std::string_view state, float normalized_transition, int layer = 0);

    bool has_state(std::string_view state, int layer = 0) const;
    int layer_count() const { return static_cast<int>(layers.size()); }
    // "" when the layer plays nothing.
    const std::string& current_state(int layer = 0) const;
    // The state being faded to, "" when not in a transition.
    const std::string& next_state(int layer = 0) const;
    bool is_in_transition(int layer = 0) const;
    // 0..1 of the running transition.
    float transition_progress(int layer = 0) const;
    // Time of the current state over its length (grows past 1; its whole part counts loops).
    float normalized_time(int layer = 0) const;
    // The camera named by the state playing (or being faded to) on the highest layer that
    // names one; "" when none does.
    const std::string& live_camera() const;

    // Advances by `dt` seconds and applies the result (update() does this every frame).
    void advance(float dt);

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;

    static void bind(OperationTable<Animator>& ops);

  private:
    struct LayerRun {
        int current = -1;
        double time = 0;            // seconds into the current state
        bool current_fresh = true;  // its events at time 0 have not fired yet
        int next = -1;
        double next_time = 0;
        bool next_fresh = true;
        double fade_elapsed = 0;
        double fade_duration = 0;
    };
    struct EulerMemo {
        Transform* transform = nullptr;
        Quat written;
        Vec3 euler;
    };
    struct Run {
        bool initialised = false;
        std::vector<LayerRun> layers;
        std::vector<bool> values;       // parameter values, by index of `parameters`
        std::vector<EulerMemo> eulers;  // angles as written, so read-back does not flip them
    };
    struct Pending;

    void play_by_name(std::string state) { play(state); }
    void ensure_initialised();
    const AnimatorLayer& layer_at(int layer) const;
    int state_index(const AnimatorLayer& layer, std::string_view state) const;
    int require_state(int layer, std::string_view state) const;
    int parameter_index(std::string_view parameter) const;
    bool conditions_hold(const AnimatorTransition& t) const;
    void start_fade(int layer, int state, float normalized_transition);
    void advance_state(const AnimatorState& state, double& time, bool& fresh, double dt,
                       std::vector<Event>& fired);
    void start_state(LayerRun& r, int state, double time);
    void apply();
    float read(Transform& t, AnimatedProperty p);
    Vec3 read_euler(Transform& t);
    void write(Pending& pending);

    Fresh<Run> run_;
};

}  // namespace sr
