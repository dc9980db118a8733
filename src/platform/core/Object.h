#pragma once
// Base of everything a Ref can point at (game objects, transforms, components). Each object
// owns a small shared handle; weak Refs read through it and see null once the object is gone.

#include <memory>

namespace sr {

class Object;

struct ObjectHandle {
    Object* target = nullptr;
};

class Object {
  public:
    Object() : handle_(std::make_shared<ObjectHandle>(ObjectHandle{this})) {}
    // A copy is a new object with its own identity.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { handle_->target = nullptr; }

    const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }

  private:
    std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace sr
