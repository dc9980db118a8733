#pragma once
// Remaps references while a template tree is copied: every Ref copied while capture is on
// is noted, and after the copy those pointing into the original tree are pointed at the
// matching object of the copy. Component copy constructors must copy Refs into their final
// place (member-wise copies, containers) for this to hold.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"

namespace sr {

class CloneContext {
  public:
    void map(const std::shared_ptr<ObjectHandle>& from, const std::shared_ptr<ObjectHandle>& to) {
        map_[from.get()] = to;
    }
    // Notes Refs copied while this is alive on this thread.
    class Capture {
      public:
        explicit Capture(CloneContext& ctx);
        ~Capture();
        Capture(const Capture&) = delete;

      private:
        CloneContext* previous_;
    };
    void apply();

    static void note(RefBase* ref);

  private:
    std::unordered_map<ObjectHandle*, std::shared_ptr<ObjectHandle>> map_;
    std::vector<RefBase*> noted_;
};

}  // namespace sr
