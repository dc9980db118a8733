#pragma once
// The tween package's common part: a factor that runs from 0 to 1 (forward) or back (reverse)
// over `duration` seconds after `delay`, shaped by `method` (steeper with `steeper_curves`)
// and then by `curve`, and handed to the tween's property. Enabling a tween (set_enabled,
// or its object becoming active) plays it forward from its start, delay included; the start
// is applied when the delay has passed. play_forward() / play_reverse() set the direction
// and go on from where the tween is (enabling it if needed); reset_to_beginning() puts it
// back at the start of that direction at once. A tween played once switches itself off when
// it arrives at the end of the direction it plays and invokes on_finished (once per
// arrival). Tweens run on real time unless told otherwise, like the rest of the UI.

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Fresh.h"

namespace sr {

class Tween : public Component {
  public:
    enum class Style { Once, Loop, PingPong };
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut };

    float duration = 1;
    float delay = 0;
    Style style = Style::Once;
    Method method = Method::Linear;
    bool steeper_curves = false;
    AnimationCurve curve = AnimationCurve::linear(0, 0, 1, 1);
    bool ignore_time_scale = true;
    Event on_finished;

    void play_forward() { play(true); }
    void play_reverse() { play(false); }
    void play(bool forward);
    void reset_to_beginning();
    // Puts the tween at `factor` (0..1) and applies it.
    void sample(float factor);

    float factor() const { return run_->factor; }
    bool forward() const { return run_->direction > 0; }
    // The factor after method and curve.
    float shaped(float factor) const;

    void on_enable() override;
    void on_disable() override;
    void update() override;

  protected:
    // The operations every tween offers; each kind binds them in its own bind().
    template <class T>
    static void bind_tween(OperationTable<T>& ops) {
        ops.add("PlayForward", &Tween::play_forward);
        ops.add("PlayReverse", &Tween::play_reverse);
        ops.add("ResetToBeginning", &Tween::reset_to_beginning);
    }

    // Applies the shaped value (0 = from, 1 = to; curves may go beyond).
    virtual void apply(float value) = 0;

  private:
    struct Run {
        float factor = 0;
        float direction = 1;
        float waited = 0;     // seconds of the delay gone
        bool played = false;  // play() is enabling it: keep its factor and direction
    };
    Fresh<Run> run_;
};

}  // namespace sr
