/*
 * Keeps a ring of fading road quads, with each mark's age and strength in one array and its drawn
 * corners and colour in the decal at the same index. add_mark fills the next slot, and update ages
 * the slots in use and lowers their alpha until they empty. An alpha of 0 is what hides a quad, so
 * live_count counts the others.
 */
#include "fx/SkidMarks.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace sr {

// Both arrays are resized together; a changed capacity drops the marks and restarts at slot 0.
void SkidMarks::reserve() {
    const auto n = static_cast<std::size_t>(std::max(1, capacity));
    if (run_->marks.size() == n) return;
    run_->marks.assign(n, Mark{});
    decals().assign(n, Decal{});
    run_->next = 0;
}

void SkidMarks::add_mark(Vec3 from, Vec3 to, Vec3 normal, float strength) {
    const Vec3 along = to - from;
    if (along.length() < 1e-3f || strength <= 0) return;
    reserve();
    Vec3 side = normal.cross(along);
    if (side.length() < 1e-6f) return;  // along the normal: no ground to lie on
    side = side.normalized() * (width * 0.5f);
    const Vec3 up = normal.normalized() * lift;
    const auto slot = static_cast<std::size_t>(run_->next);
    run_->marks[slot] = Mark{0, std::min(strength, 1.0f)};
    Decal& d = decals()[slot];
    d.corners[0] = from - side + up;
    d.corners[1] = from + side + up;
    d.corners[2] = to + side + up;
    d.corners[3] = to - side + up;
    d.color = color;
    d.color.a = color.a * run_->marks[slot].strength;
    run_->next = (run_->next + 1) % static_cast<int>(run_->marks.size());
}

int SkidMarks::live_count() const {
    int n = 0;
    for (const Decal& d : decals())
        if (d.color.a > 0) ++n;
    return n;
}

void SkidMarks::clear() {
    for (Mark& m : run_->marks) m = Mark{};
    for (Decal& d : decals()) d.color.a = 0;
}

void SkidMarks::update() {
    const float dt = Time::delta_time();
    std::vector<Mark>& marks = run_->marks;
    std::vector<Decal>& ds = decals();
    for (std::size_t i = 0; i < marks.size(); ++i) {
        Mark& m = marks[i];
        if (m.strength <= 0) continue;
        m.age += dt;
        // With alpha 0.7, strength 1 and 5 seconds of fading, a mark 2 seconds old has 0.6 left
        // and shows at 0.42.
        const float left = fade_seconds > 0 ? 1 - m.age / fade_seconds : 0;
        if (left <= 0) {
            m = Mark{};
            ds[i].color.a = 0;
        } else {
            ds[i].color.a = color.a * m.strength * left;
        }
    }
}

}  // namespace sr
