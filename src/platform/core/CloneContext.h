#pragma once
// Remaps references while a template tree is copied: every Ref copied while capture is on
// is noted, and after the copy those pointing into the original tree are pointed at the
// matching object of the copy. Component copy constructors must copy Refs into their final
// place (member-wise copies, containers) for this to hold.

#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace sr {

class CloneContext {
  public:
    // `to` is the copy's own handle (a member of a live object): it is read at apply(), so a
    // pair costs a push, not a hash insert and a shared copy.
    void map(const std::shared_ptr<ObjectHandle>& from, const std::shared_ptr<ObjectHandle>& to) {
        pairs_.push_back({from.get(), &to});
    }
    void reserve(std::size_t pairs) { pairs_.reserve(pairs); }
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
    struct Pair {
        ObjectHandle* from;
        const std::shared_ptr<ObjectHandle>* to;
    };
    std::vector<Pair> pairs_;
    std::vector<RefBase*> noted_;
};

}  // namespace sr
