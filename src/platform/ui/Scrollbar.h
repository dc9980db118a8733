#pragma once
// A scrollbar: a value within 0..1 (the handle's place along the bar) and the handle's size
// (the part of the content in view). A scroll view keeps it in step with its content.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sr {

class Scrollbar : public Component {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    bool interactable = true;
    // Called with the new value whenever it changes.
    std::vector<std::function<void(float)>> on_value_changed;

    float value() const { return value_; }
    void set_value(float value);
    // Changes the value without telling the listeners.
    void set_value_quietly(float value);
    float size() const { return size_; }
    void set_size(float size);

    bool horizontal() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    }
    // The value that puts the handle's centre under a screen point.
    float value_at(Vec2 screen_point) const;

    static void bind(OperationTable<Scrollbar>& ops);

  private:
    float value_ = 0;
    float size_ = 0.2f;
};

}  // namespace sr
