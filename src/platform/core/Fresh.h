#pragma once
// Run-time state of a component that a clone must not inherit: copying a Fresh<T> gives a
// default T. Settings stay plain members (they are what a template carries); the timers,
// caches and handles a component builds while it runs go in a Fresh<>.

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

    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }
    void reset() { value_ = T{}; }

  private:
    T value_{};
};

}  // namespace sr
