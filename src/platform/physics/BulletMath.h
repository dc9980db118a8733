#pragma once
// Conversions between our value types and Bullet's. Both use y up, z forward and the same
// quaternion layout, so these are plain copies. Internal to platform/physics.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/core/Math.h"

namespace sr {

inline btVector3 to_bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion to_bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform to_bt(Vec3 p, Quat q) {
    return btTransform(to_bt(q), to_bt(p));
}
inline Vec3 from_bt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat from_bt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

}  // namespace sr
