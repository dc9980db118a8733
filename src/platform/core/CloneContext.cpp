/*
 * Lets copied references report themselves, so that a cloned tree can point at its own objects.
 * While a Capture is alive, copying a set RefBase notes its address, and apply() later rewrites it
 * through the map; noted references must therefore stay in place until then.
 */
#include "platform/core/CloneContext.h"

#include "platform/core/ContentFault.h"

namespace sr {

namespace {
thread_local CloneContext* t_capture = nullptr;
}

RefBase::RefBase(const RefBase& o) : h_(o.h_) {
    if (t_capture && h_) CloneContext::note(this);
}

RefBase& RefBase::operator=(const RefBase& o) {
    h_ = o.h_;
    if (t_capture && h_) CloneContext::note(this);
    return *this;
}

void throw_null_ref() {
    throw ContentFault("reference is not set (or its object is gone)");
}

CloneContext::Capture::Capture(CloneContext& ctx) : previous_(t_capture) {
    t_capture = &ctx;
}
CloneContext::Capture::~Capture() {
    // Restoring the outer context lets captures nest.
    t_capture = previous_;
}

void CloneContext::note(RefBase* ref) {
    t_capture->noted_.push_back(ref);
}

void CloneContext::apply() {
    for (RefBase* r : noted_) {
        // A reference to something outside the copied tree has no entry and keeps its target.
        auto it = map_.find(r->h_.get());
        if (it != map_.end()) r->h_ = it->second;
    }
    noted_.clear();
}

}  // namespace sr
