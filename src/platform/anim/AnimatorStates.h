#pragma once
// What a scene sets on an Animator: bool parameters, and layers of named states with their
// transitions. A state animates transform properties of its object or of objects below it
// (by path), can fire events at points of its time, and can name the virtual camera it makes
// live (a camera-state animator).

#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Operations.h"

namespace sr {

enum class AnimatedProperty {
    PositionX,
    PositionY,
    PositionZ,  // local position
    EulerX,
    EulerY,
    EulerZ,  // local Euler angles, degrees
    ScaleX,
    ScaleY,
    ScaleZ,  // local scale
    Active,  // object active while the value is above 0.5
};

struct AnimationTrack {
    std::string path;  // "" for the animator's own object, "Child/Grandchild" below it
    AnimatedProperty property = AnimatedProperty::PositionX;
    AnimationCurve curve;  // over the state's time in seconds
};

struct AnimatorEventKey {
    float normalized_time = 0;  // 0 = state start, 1 = its end
    Event event;
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds; normalized time is time / length
    float speed = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimatorEventKey> events;
    std::string camera;  // name of the virtual camera this state makes live, if any
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;
};

struct AnimatorTransition {
    std::string from;  // "" = from any state (never to the state already playing)
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    float duration = 0.25f;                     // normalized to the length of the state being left
    // With an exit time the transition waits until the state being left has reached it
    // (normalized). A transition without conditions always waits for its exit time.
    bool has_exit_time = false;
    float exit_time = 1;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;           // layers above 0 blend over the ones below by this
    std::string default_state;  // "" = the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    AnimatorState& add_state(std::string state_name, float length = 1) {
        states.push_back(AnimatorState{});
        states.back().name = std::move(state_name);
        states.back().length = length;
        return states.back();
    }
};

struct AnimatorParameter {
    std::string name;
    bool default_value = false;
};

}  // namespace sr
