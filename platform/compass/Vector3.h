/*
 * Small three-component vector arithmetic in double precision, passed by value and free of units,
 * so callers must keep both operands in the same axes.
 */
#pragma once

#include <cmath>

namespace platform {

struct Vector3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(Vector3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
// Axis by axis.
inline Vector3 scaled(Vector3 a, Vector3 s) { return {a.x * s.x, a.y * s.y, a.z * s.z}; }
inline double dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: x cross y gives z, while y cross x gives -z. Parallel vectors give zero.
inline Vector3 cross(Vector3 a, Vector3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vector3 a) { return std::sqrt(dot(a, a)); }

}  // namespace platform
