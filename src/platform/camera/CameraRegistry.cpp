/*
 * Holds lists of Refs to cameras, virtual cameras and brains; its list queries skip entries whose
 * object is gone or not active and enabled. Adding removes the same object first, so each appears
 * at most once and a re-added one moves to the end. Entries whose object is gone are erased only
 * when something is next added to or removed from that list.
 */
#include "platform/camera/CameraRegistry.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"

namespace sr {

void CameraRegistry::add(Camera& c) {
    remove(c);
    cameras_.emplace_back(c);
}

void CameraRegistry::remove(Camera& c) {
    std::erase_if(cameras_, [&](const Ref<Camera>& r) { return !r || r.get() == &c; });
}

void CameraRegistry::add(VirtualCamera& v) {
    remove(v);
    // The counter only rises, so a camera enabled again gets a larger number than those registered
    // before it.
    virtual_.push_back({Ref<VirtualCamera>(v), next_activation_++});
}

void CameraRegistry::remove(VirtualCamera& v) {
    std::erase_if(virtual_, [&](const Entry& e) { return !e.camera || e.camera.get() == &v; });
}

void CameraRegistry::add(CameraBrain& b) {
    remove(b);
    brains_.emplace_back(b);
}

void CameraRegistry::remove(CameraBrain& b) {
    std::erase_if(brains_, [&](const Ref<CameraBrain>& r) { return !r || r.get() == &b; });
}

std::vector<CameraBrain*> CameraRegistry::brains() const {
    std::vector<CameraBrain*> out;
    brains(out);
    return out;
}

void CameraRegistry::brains(std::vector<CameraBrain*>& out) const {
    out.clear();
    for (auto& r : brains_)
        if (CameraBrain* b = r.get(); b && b->is_active_and_enabled()) out.push_back(b);
}

void CameraRegistry::virtual_cameras(std::vector<VirtualCamera*>& out) const {
    out.clear();
    for (auto& e : virtual_)
        if (VirtualCamera* v = e.camera.get(); v && v->is_active_and_enabled()) out.push_back(v);
}

VirtualCamera* CameraRegistry::highest_priority() const {
    VirtualCamera* best = nullptr;
    std::uint64_t best_activation = 0;
    for (auto& e : virtual_) {
        VirtualCamera* v = e.camera.get();
        if (!v || !v->is_active_and_enabled()) continue;
        // With priorities 10, 20 and 20 and activations 3, 1 and 2, the third wins: it ties with
        // the second and was activated later.
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && e.activation > best_activation)) {
            best = v;
            best_activation = e.activation;
        }
    }
    return best;
}

std::vector<Camera*> CameraRegistry::cameras() const {
    std::vector<Camera*> out;
    for (auto& r : cameras_)
        if (Camera* c = r.get(); c && c->is_active_and_enabled()) out.push_back(c);
    return out;
}

std::vector<VirtualCamera*> CameraRegistry::virtual_cameras() const {
    std::vector<VirtualCamera*> out;
    virtual_cameras(out);
    return out;
}

std::uint64_t CameraRegistry::activation(const VirtualCamera& v) const {
    for (auto& e : virtual_)
        if (e.camera.get() == &v) return e.activation;
    // Numbering starts at 1, so 0 means the camera is not registered.
    return 0;
}

}  // namespace sr
