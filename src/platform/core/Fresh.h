#pragma once
// Run-time state of a component that a clone must not inherit: copying a Fresh<T> gives a
// default T. Settings stay plain members (they are what a template carries); the timers,
// caches and handles a component builds while it runs go in a Fresh<>. Moving keeps the
// value (a move is the same component changing place, not a clone).

#include <type_traits>
#include <utility>

namespace sr {

template <class T>
class Fresh {
  public:
    Fresh() = default;
    Fresh(const Fresh&) : value_{} {}
    Fresh& operator=(const Fresh&) {
        value_ = T{};
        return *this;
    }
    Fresh(Fresh&& o) noexcept(std::is_nothrow_move_constructible_v<T>)
        : value_(std::move(o.value_)) {}
    Fresh& operator=(Fresh&& o) noexcept(std::is_nothrow_move_assignable_v<T>) {
        value_ = std::move(o.value_);
        return *this;
    }

    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }
    void reset() { value_ = T{}; }

  private:
    T value_{};
};

}  // namespace sr
