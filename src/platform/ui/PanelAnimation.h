#pragma once
// The open/close animation of a panel: toggle() (also play()) opens a closed panel and closes
// an open one, over `duration` seconds of real time, so it works while the game is frozen at
// time scale 0. Closed, the panel is scaled to nothing (Scale) or faded out through a
// CanvasGroup that also stops catching the pointer (Fade). is_open() tells where it is going.
// Its open scale is the object's local scale when it wakes.

#include "platform/anim/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

class PanelAnimation : public Component {
  public:
    enum class Style { Scale, Fade, ScaleAndFade };

    float duration = 0.3f;
    Style style = Style::Scale;
    bool start_open = false;
    // Shape of the opening over 0..1 (closing runs it backwards).
    AnimationCurve curve = AnimationCurve::ease_in_out(0, 0, 1, 1);

    void toggle();
    void play() { toggle(); }
    void open() { set_open(true); }
    void close() { set_open(false); }
    void set_open(bool open, bool at_once = false);
    bool is_open() const;
    // 0 closed .. 1 open, where the animation stands.
    float progress() const;
    bool is_animating() const;

    void awake() override;
    void update() override;

    static void bind(OperationTable<PanelAnimation>& ops);

  private:
    struct Run {
        bool ready = false;
        bool open = false;
        float progress = 0;
        Vec3 open_scale{1, 1, 1};
    };
    void ensure_ready();
    void apply();

    Fresh<Run> run_;
};

}  // namespace sr
