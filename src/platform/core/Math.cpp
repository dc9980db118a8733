/*
 * Builds, blends and reads back rotations as quaternions. Degrees are halved and turned into
 * radians in angle_axis, which euler calls once per axis, and euler_angles undoes that through
 * matrix terms. Directions are normalised first, with separate paths for parallel or opposite
 * ones, where a cross product gives no axis. The functions share no state.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <bit>

namespace sr {

float repeat_degrees(float deg) {
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 below, while 450 gives 90.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a value just below 0 can round up to exactly 360.
    return r >= 360.0f ? 0.0f : r;
}

std::ostream& operator<<(std::ostream& os, Vec3 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

std::ostream& operator<<(std::ostream& os, Quat q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

Quat Quat::angle_axis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float x_deg, float y_deg, float z_deg) {
    Quat qx = angle_axis(x_deg, Vec3::right());
    Quat qy = angle_axis(y_deg, Vec3::up());
    Quat qz = angle_axis(z_deg, Vec3::forward());
    return qy * qx * qz;
}

Vec3 Quat::euler_angles() const {
    // No turn (most objects of a scene): what the formula below gives, sign of zero included,
    // without its asin and atan2 calls.
    if (std::bit_cast<std::uint32_t>(x) == 0 && std::bit_cast<std::uint32_t>(y) == 0 &&
        std::bit_cast<std::uint32_t>(z) == 0 && std::isfinite(w))
        return {-0.0f, 0.0f, 0.0f};
    // Rotation matrix terms of R = Ry * Rx * Rz.
    Quat q = normalized();
    // Digits are row and column. With this order m12 is -sin x, m02 / m22 is tan y and m10 / m11
    // is tan z.
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    // Rounding can push the sine just past 1, where asin would give NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Pitch near 90 or -90 degrees makes the y and z turns share an axis, so only their
    // combination can be recovered. It all goes to y: euler(90, 50, 20) reads back as about (90,
    // 30, 0).
    if (std::fabs(sx) > 0.99999f) {
        ex = std::asin(sx);
        ey = std::atan2(-m20, m00);
        ez = 0;
    } else {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    return {repeat_degrees(ex * kRad2Deg), repeat_degrees(ey * kRad2Deg),
            repeat_degrees(ez * kRad2Deg)};
}

Quat Quat::look_rotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    // A zero forward has no direction, so the result is no turn.
    if (f.sqr_length() < 1e-12f) return identity();
    Vec3 r = up.cross(f);
    if (r.sqr_length() < 1e-12f) {
        // Looking straight along `up`: any other up will do.
        Vec3 alt = std::fabs(f.z) < 0.9f ? Vec3::forward() : Vec3::right();
        r = alt.cross(f);
    }
    r = r.normalized();
    Vec3 u = f.cross(r);
    // Matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch takes the root for a component that cannot be near zero, since s, four times
    // that component, divides the others. Facing back with y up gives a trace of -1 and m11 = 1,
    // so the third branch runs: s = 4 and q = (0, 1, 0, 0).
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::from_to_rotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = a.dot(b);
    if (d >= 1.0f - 1e-6f) return identity();
    if (d <= -1.0f + 1e-6f) {
        // Any axis at right angles to a serves for a half turn; when a lies along x this cross
        // product vanishes and up is used.
        Vec3 axis = Vec3::right().cross(a);
        if (axis.sqr_length() < 1e-6f) axis = Vec3::up().cross(a);
        return angle_axis(180.0f, axis);
    }
    Vec3 c = a.cross(b);
    // (sin, 1 + cos) of the angle is parallel to (sin, cos) of its half, so normalising is enough.
    // From x to y gives (0, 0, 1, 1) before scaling, a 90 degree turn about z.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat nlerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // q and -q are the same rotation; flipping b avoids the long way round.
    if (a.dot(b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = a.dot(b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches zero and the division below would lose
    // precision.
    if (d > 0.9995f) return nlerp(a, b, t);
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float angle_between(Quat a, Quat b) {
    // The dot product is the cosine of half the angle, and its sign does not matter because q and
    // -q turn alike. A dot of 0.7071 gives 45, doubled to 90 degrees.
    float d = std::fabs(a.normalized().dot(b.normalized()));
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

}  // namespace sr
