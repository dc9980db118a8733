#pragma once
// Small value types for positions, rotations and colours. Conventions: y up, z forward,
// x right; angles in degrees at every public boundary; Euler angles are applied z, then x,
// then y (roll, pitch, yaw), and read back in [0, 360).

#include <cmath>
#include <cstdint>
#include <ostream>

namespace sr {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// Expects lo <= hi. NaN passes through, as both comparisons are false.
inline float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}
// t is clamped, so lerp(10, 20, 1.5) gives 20.
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
// Goes past the ends when t is outside [0, 1]: lerp_unclamped(10, 20, 1.5) gives 25.
inline float lerp_unclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Inverse of lerp, clamped to [0, 1]; 0 when a == b.
inline float inverse_lerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}
// Angle in [0, 360).
float repeat_degrees(float deg);

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }

    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // s must not be 0; normalized() tests the length before it divides.
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    bool operator==(const Vec3&) const = default;

    float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    // Operand order matters: right x up = forward, up x forward = right, forward x right = up, and
    // swapping the two flips the sign. look_rotation builds its axes on this.
    Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    // Saves the square root. Compare it with a squared limit: the 1e-12 in look_rotation stands
    // for a length of 1e-6.
    float sqr_length() const { return dot(*this); }
    float length() const { return std::sqrt(sqr_length()); }
    // Gives the zero vector, not NaN, for a length up to 1e-12, so a caller can test the result as
    // look_rotation does.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-12f ? *this / l : Vec3{};
    }
    Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
};

inline Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}
inline Vec3 lerp_unclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
std::ostream& operator<<(std::ostream& os, Vec3 v);

// The default is the identity because w starts at 1. Rotating a vector expects unit length, which
// the constructor does not enforce; call normalized() on components that may have drifted.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {}; }
    static Quat angle_axis(float degrees, Vec3 axis);
    // Rotation by z, then x, then y (degrees).
    static Quat euler(float x_deg, float y_deg, float z_deg);
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up());
    // The shortest turn that takes one direction to the other; the lengths of both are ignored.
    static Quat from_to_rotation(Vec3 from, Vec3 to);

    // a * b applies b first, then a.
    Quat operator*(Quat o) const;
    Vec3 operator*(Vec3 v) const;
    // Compares components, so q and -q differ here though they are the same rotation;
    // angle_between gives about 0 for them.
    bool operator==(const Quat&) const = default;

    Quat inverse() const;
    Quat normalized() const;
    float dot(Quat o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // Euler angles (degrees) in [0, 360), the inverse of euler().
    Vec3 euler_angles() const;
};

// Inline: the transforms and the vehicle call these several times per object per step. The
// product is forced inline: left out of line, its result went through memory in two halves
// and was read back at once, a stall in the wheel poses.
[[gnu::always_inline]] inline Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

inline Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vec3 q{x, y, z};
    Vec3 t = q.cross(v) * 2.0f;
    return v + t * w + q.cross(t);
}

inline Quat Quat::inverse() const {
    float n = dot(*this);
    if (n <= 0) return identity();
    return {-x / n, -y / n, -z / n, w / n};
}

inline Quat Quat::normalized() const {
    float n = std::sqrt(dot(*this));
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

// Normalised linear interpolation (shortest path), t clamped to [0, 1].
Quat nlerp(Quat a, Quat b, float t);
// Turns at an even rate where nlerp does not. Inputs should be unit length, since their dot is
// taken as a cosine. For rotations 90 degrees apart, t = 0.5 weights both by 0.541.
Quat slerp(Quat a, Quat b, float t);
// Angle in degrees between two rotations.
float angle_between(Quat a, Quat b);
std::ostream& operator<<(std::ostream& os, Quat q);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0-255 to 0-1 without clamping: 51 gives 0.2, 510 gives 2.
    static constexpr Color from_rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    bool operator==(const Color&) const = default;
};

}  // namespace sr
