#pragma once
// Weak references between objects. A Ref reads as null once its target is destroyed (or its
// scene unloaded); dereferencing a null Ref is a content fault, never undefined behaviour.
// Copies made while a template is being cloned are noted so that references into the
// template can be pointed at the clone afterwards.

#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace sr {

class CloneContext;

[[noreturn]] void throw_null_ref();

class RefBase {
  public:
    RefBase() = default;
    RefBase(const RefBase& o);
    RefBase& operator=(const RefBase& o);
    RefBase(RefBase&&) noexcept = default;
    RefBase& operator=(RefBase&&) noexcept = default;

    Object* object() const { return h_ ? h_->target : nullptr; }
    bool alive() const { return object() != nullptr; }
    const std::shared_ptr<ObjectHandle>& handle() const { return h_; }

  protected:
    explicit RefBase(const Object* o) : h_(o ? o->handle() : nullptr) {}
    std::shared_ptr<ObjectHandle> h_;
    friend class CloneContext;
};

template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(to_object(p)) {}
    Ref(T& r) : RefBase(to_object(&r)) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& o)
        : RefBase(o) {}

    T* get() const {
        Object* o = object();
        if (!o) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(o);
        else
            return dynamic_cast<T*>(o);
    }
    T* operator->() const {
        T* p = get();
        if (!p) throw_null_ref();
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return object() == o.object(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { h_.reset(); }

  private:
    static const Object* to_object(const T* p) {
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return p;
        else
            return dynamic_cast<const Object*>(p);
    }
};

// Ref<Base> to Ref<Derived>, null when the target is of another type.
template <class To, class From>
Ref<To> ref_cast(const Ref<From>& r) {
    return Ref<To>(dynamic_cast<To*>(r.get()));
}

}  // namespace sr
