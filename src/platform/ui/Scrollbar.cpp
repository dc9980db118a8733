/*
 * Holds a value and a handle size, both clamped to 0..1 with NaN taken as 0, and maps screen
 * points to values. Listeners are called only when the clamped value differs from the one before.
 */
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace sr {

void Scrollbar::set_value(float value) {
    float before = value_;
    set_value_quietly(value);
    if (value_ == before) return;
    // Copied so that a listener may change the list during the loop.
    auto listeners = on_value_changed;
    for (auto& fn : listeners) guarded(this, "on_value_changed", [&] { fn(value_); });
}

void Scrollbar::set_value_quietly(float value) {
    value_ = std::isnan(value) ? 0.0f : clamp01(value);
}

void Scrollbar::set_size(float size) {
    size_ = std::isnan(size) ? 0.0f : clamp01(size);
}

float Scrollbar::value_at(Vec2 p) const {
    Rect r = RectTransform::frame_of(transform()).rect;
    bool h = horizontal();
    float length = h ? r.width : r.height;
    float handle = length * size_;
    float free = length - handle;
    if (free <= 0) return 0;
    // With length 100 and size 0.2 the handle is 20 and 80 is free, so a point at 50 gives (50 -
    // 10) / 80 = 0.5.
    float along = (h ? p.x - r.x : p.y - r.y) - handle * 0.5f;
    float v = clamp01(along / free);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) v = 1 - v;
    return v;
}

void Scrollbar::bind(OperationTable<Scrollbar>& ops) {
    ops.add("SetValue", &Scrollbar::set_value);
}

}  // namespace sr
