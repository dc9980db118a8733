#include "platform/core/CloneContext.h"

#include <algorithm>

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
    // Every handle is mapped once (each object has its own): a small copy is looked up by
    // a scan, a large one through the list sorted (a map).
    constexpr std::size_t kScanned = 2048;  // references times pairs
    if (!noted_.empty() && noted_.size() * pairs_.size() <= kScanned) {
        for (RefBase* r : noted_) {
            const ObjectHandle* from = r->h_.get();
            for (const Pair& p : pairs_)
                if (p.from == from) {
                    r->h_ = *p.to;
                    break;
                }
        }
    } else if (!noted_.empty()) {
        auto by_from = [](const Pair& a, const Pair& b) { return a.from < b.from; };
        std::sort(pairs_.begin(), pairs_.end(), by_from);
        for (RefBase* r : noted_) {
            const Pair key{r->h_.get(), nullptr};
            auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, by_from);
            if (it != pairs_.end() && it->from == key.from) r->h_ = *it->to;
        }
    }
    noted_.clear();
    pairs_.clear();
}

}  // namespace sr
