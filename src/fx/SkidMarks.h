#pragma once
// Dark tyre marks left on the road: each mark is one quad from a wheel's last mark point to
// where it is now, lying `lift` above the ground along its normal so it never fights the road's
// depth, and fading out over `fade_seconds`. The marks live in a ring of `capacity` quads set
// aside once: the newest mark takes the slot of the oldest, and nothing is allocated per frame.

#include "platform/core/Fresh.h"
#include "platform/core/Math.h"
#include "platform/render/DecalBatch.h"

namespace sr {

class SkidMarks : public DecalBatch {
  public:
    int capacity = 384;      // quads
    float fade_seconds = 5;  // from laid down to gone
    float width = 0.22f;     // m
    float lift = 0.03f;      // m above the ground
    Color color = Color(0.06f, 0.06f, 0.06f, 0.7f);

    // Lays a mark from `from` to `to` on ground of normal `normal`; `strength` (0..1) scales
    // how dark it starts. A mark of no length is dropped.
    void add_mark(Vec3 from, Vec3 to, Vec3 normal, float strength = 1);
    // Marks still showing.
    int live_count() const;
    // The slot the next mark takes (it wraps to 0 after the last one).
    int next_slot() const { return run_->next; }
    void clear();

    void update() override;

  private:
    void reserve();

    struct Mark {
        float age = 0;
        float strength = 0;  // 0: an empty slot
    };
    struct Run {
        std::vector<Mark> marks;
        int next = 0;
    };
    Fresh<Run> run_;
};

}  // namespace sr
