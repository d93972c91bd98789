#pragma once
// Small fixed-size points and vectors (2, 3 and 4 components).
// Components are packed one after the other, with no other field: arrays of
// points are plain float (or integer) arrays, which the stored forms and the
// polygon helpers rely on. Everything here is inline and allocates nothing.
#include <cmath>
#include <limits>
#include <type_traits>

#include "oxLog.h" // the math sources report through it
#include "mmPntFwd.h"
#include "oxStream.h"
#include "oxTypes.h"

// Out-of-range index reports, out of line so that the inline accessors stay small.
void mmPnt2IndexAssert(u32 i);
void mmPnt3IndexAssert(u32 i);
void mmPnt4IndexAssert(s32 i);

template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;

// Stored form of n 4-byte components: one block of n little-endian elements.
// The value changes only when the whole block was read.
template <class T, u32 N>
inline bool mmSerializeComponents(oxStream& stream, T* const (&c)[N])
{
    static_assert(sizeof(T) == 4, "stored components are 4 bytes wide");
    T v[N];
    for (u32 i = 0; i < N; ++i)
        v[i] = *c[i];
    if (stream.Serialize(v, 4, N) != N)
        return false;
    for (u32 i = 0; i < N; ++i)
        *c[i] = v[i];
    return true;
}

// ---------------------------------------------------------------------------
template <class T>
struct mmPnt2
{
    T x = T(0);
    T y = T(0);

    mmPnt2() = default;
    constexpr mmPnt2(T _x, T _y) : x(_x), y(_y) {}
    template <class U>
    constexpr explicit mmPnt2(const mmPnt2<U>& o) : x(T(o.x))
                                                  , y(T(o.y))
    {}

    static constexpr u32 GetDim() { return 2; }

    // An index of GetDim() or more is reported and reads the last component.
    T& operator[](u32 i)
    {
        if (i >= GetDim())
            mmPnt2IndexAssert(i);
        return i == 0 ? x : y;
    }
    const T& operator[](u32 i) const
    {
        if (i >= GetDim())
            mmPnt2IndexAssert(i);
        return i == 0 ? x : y;
    }

    void Set(T _x, T _y)
    {
        x = _x;
        y = _y;
    }
    void SetZero() { x = y = T(0); }

    mmPnt2 operator+(const mmPnt2& o) const { return mmPnt2(x + o.x, y + o.y); }
    mmPnt2 operator-(const mmPnt2& o) const { return mmPnt2(x - o.x, y - o.y); }
    mmPnt2 operator-() const { return mmPnt2(-x, -y); }
    mmPnt2 operator*(T s) const { return mmPnt2(x * s, y * s); }
    mmPnt2 operator/(T s) const { return mmPnt2(x / s, y / s); }
    mmPnt2& operator+=(const mmPnt2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    mmPnt2& operator-=(const mmPnt2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    mmPnt2& operator*=(T s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    mmPnt2& operator/=(T s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    bool operator==(const mmPnt2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const mmPnt2& o) const { return !(*this == o); }

    T Dot(const mmPnt2& o) const { return x * o.x + y * o.y; }
    static T Dot(const mmPnt2& a, const mmPnt2& b) { return a.x * b.x + a.y * b.y; }
    T LengthSq() const { return x * x + y * y; }
    T Length() const { return T(std::sqrt(x * x + y * y)); }
    // In place; a zero vector stays zero.
    mmPnt2& Normalize()
    {
        const T len = Length();
        if (len != T(0))
        {
            x = T(x / len);
            y = T(y / len);
        }
        return *this;
    }
    T SquaredDistance(const mmPnt2& o) const { return (o.x - x) * (o.x - x) + (o.y - y) * (o.y - y); }

    // Stored form: one 8-byte block (x, y).
    bool Serialize(oxStream& stream)
    {
        T* const c[2] = {&x, &y};
        return mmSerializeComponents(stream, c);
    }

    // Text form: x and y with "%.10g", separated by ','. Float points only.
    void WriteText(oxString& out) const;
    bool ReadText(const oxString& text, u32& pos);
};

template <class T>
inline mmPnt2<T> operator*(T s, const mmPnt2<T>& p)
{
    return p * s;
}

// Unsigned cells divided by a float: each component goes through float as an
// unsigned value and the quotient is truncated back.
// (A template, so that integer divisors still pick the integer division.)
template <class F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
inline mmPnt2<u32> operator/(const mmPnt2<u32>& p, F divisor)
{
    const f32 d = (f32)divisor;
    return mmPnt2<u32>((u32)((f32)p.x / d), (u32)((f32)p.y / d));
}

// Two-component vector used for cell coordinates; same layout as mmPnt2.
template <class T>
struct mmPntVec2 : public mmPnt2<T>
{
    using mmPnt2<T>::mmPnt2;
    mmPntVec2() = default;
    constexpr mmPntVec2(const mmPnt2<T>& p) : mmPnt2<T>(p) {}
};

// ---------------------------------------------------------------------------
template <class T>
struct mmPnt3
{
    T x = T(0);
    T y = T(0);
    T z = T(0);

    mmPnt3() = default;
    constexpr mmPnt3(T _x, T _y, T _z) : x(_x), y(_y), z(_z) {}
    template <class U>
    constexpr explicit mmPnt3(const mmPnt3<U>& o) : x(T(o.x))
                                                  , y(T(o.y))
                                                  , z(T(o.z))
    {}

    static constexpr u32 GetDim() { return 3; }

    // An index of GetDim() or more is reported and reads the last component.
    T& operator[](u32 i)
    {
        if (i >= GetDim())
            mmPnt3IndexAssert(i);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    const T& operator[](u32 i) const
    {
        if (i >= GetDim())
            mmPnt3IndexAssert(i);
        return i == 0 ? x : (i == 1 ? y : z);
    }

    void Set(T _x, T _y, T _z)
    {
        x = _x;
        y = _y;
        z = _z;
    }
    void SetZero() { x = y = z = T(0); }

    mmPnt3 operator+(const mmPnt3& o) const { return mmPnt3(x + o.x, y + o.y, z + o.z); }
    mmPnt3 operator-(const mmPnt3& o) const { return mmPnt3(x - o.x, y - o.y, z - o.z); }
    mmPnt3 operator-() const { return mmPnt3(-x, -y, -z); }
    mmPnt3 operator*(T s) const { return mmPnt3(x * s, y * s, z * s); }
    mmPnt3 operator/(T s) const { return mmPnt3(x / s, y / s, z / s); }
    mmPnt3& operator+=(const mmPnt3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    mmPnt3& operator-=(const mmPnt3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    mmPnt3& operator*=(T s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    mmPnt3& operator/=(T s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    // Component-wise product (scales).
    static mmPnt3 MulComponents(const mmPnt3& a, const mmPnt3& b) { return mmPnt3(a.x * b.x, a.y * b.y, a.z * b.z); }

    // Equality is exact; the orderings hold on every axis (not lexicographic).
    bool operator==(const mmPnt3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const mmPnt3& o) const { return !(*this == o); }
    bool operator>(const mmPnt3& o) const { return x > o.x && y > o.y && z > o.z; }
    bool operator>=(const mmPnt3& o) const { return x >= o.x && y >= o.y && z >= o.z; }
    bool operator<(const mmPnt3& o) const { return x < o.x && y < o.y && z < o.z; }
    bool operator<=(const mmPnt3& o) const { return x <= o.x && y <= o.y && z <= o.z; }

    T Dot(const mmPnt3& o) const { return x * o.x + y * o.y + z * o.z; }
    static T Dot(const mmPnt3& a, const mmPnt3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static void Cross(mmPnt3& out, const mmPnt3& a, const mmPnt3& b)
    {
        const T cx = a.y * b.z - a.z * b.y;
        const T cy = a.z * b.x - a.x * b.z;
        const T cz = a.x * b.y - a.y * b.x;
        out.x = cx;
        out.y = cy;
        out.z = cz;
    }
    static mmPnt3 Cross(const mmPnt3& a, const mmPnt3& b)
    {
        mmPnt3 r;
        Cross(r, a, b);
        return r;
    }
    T LengthSq() const { return x * x + y * y + z * z; }
    T Length() const { return T(std::sqrt(LengthSq())); }
    static T DistanceSq(const mmPnt3& a, const mmPnt3& b) { return (b - a).LengthSq(); }
    static T Distance(const mmPnt3& a, const mmPnt3& b) { return (b - a).Length(); }

    // Divides by the length in place. A zero vector stays zero; a vector whose
    // squared length overflows becomes NaN.
    mmPnt3& Normalize()
    {
        Normalized(*this, *this);
        return *this;
    }
    static void Normalized(mmPnt3& out, const mmPnt3& v)
    {
        const T s = v.x * v.x + v.y * v.y + v.z * v.z;
        const T l = T(std::sqrt(s));
        if (s == std::numeric_limits<T>::infinity())
        {
            const T n = std::numeric_limits<T>::quiet_NaN();
            out.x = out.y = out.z = n;
        }
        else if (l == T(0))
        {
            out.x = out.y = out.z = T(0);
        }
        else
        {
            out.x = v.x / l;
            out.y = v.y / l;
            out.z = v.z / l;
        }
    }
    mmPnt3 GetNormalized() const
    {
        mmPnt3 r;
        Normalized(r, *this);
        return r;
    }

    static void Min(mmPnt3& out, const mmPnt3& a, const mmPnt3& b)
    {
        out.x = a.x < b.x ? a.x : b.x;
        out.y = a.y < b.y ? a.y : b.y;
        out.z = a.z < b.z ? a.z : b.z;
    }
    static void Max(mmPnt3& out, const mmPnt3& a, const mmPnt3& b)
    {
        out.x = a.x > b.x ? a.x : b.x;
        out.y = a.y > b.y ? a.y : b.y;
        out.z = a.z > b.z ? a.z : b.z;
    }

    // Stored form: one 12-byte block (x, y, z).
    bool Serialize(oxStream& stream)
    {
        T* const c[3] = {&x, &y, &z};
        return mmSerializeComponents(stream, c);
    }

    // Text form: "x,y,z" with "%.10g". Float points only.
    void WriteText(oxString& out) const;
    bool ReadText(const oxString& text, u32& pos);
};

template <class T>
inline mmPnt3<T> operator*(T s, const mmPnt3<T>& p)
{
    return p * s;
}

// ---------------------------------------------------------------------------
template <class T>
struct mmPnt4
{
    T x = T(0);
    T y = T(0);
    T z = T(0);
    T w = T(0);

    mmPnt4() = default;
    constexpr mmPnt4(T _x, T _y, T _z, T _w) : x(_x), y(_y), z(_z), w(_w) {}
    constexpr mmPnt4(const mmPnt3<T>& p, T _w) : x(p.x), y(p.y), z(p.z), w(_w) {}
    template <class U>
    constexpr explicit mmPnt4(const mmPnt4<U>& o) : x(T(o.x))
                                                  , y(T(o.y))
                                                  , z(T(o.z))
                                                  , w(T(o.w))
    {}

    static constexpr s32 GetDim() { return 4; }

    // An index out of 0..3 is reported and reads the nearest component.
    T& operator[](s32 i)
    {
        if (i < 0 || i >= GetDim())
            mmPnt4IndexAssert(i);
        return i <= 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    const T& operator[](s32 i) const
    {
        if (i < 0 || i >= GetDim())
            mmPnt4IndexAssert(i);
        return i <= 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }

    void Set(T _x, T _y, T _z, T _w)
    {
        x = _x;
        y = _y;
        z = _z;
        w = _w;
    }
    void SetZero() { x = y = z = w = T(0); }
    mmPnt3<T> GetXYZ() const { return mmPnt3<T>(x, y, z); }

    mmPnt4 operator+(const mmPnt4& o) const { return mmPnt4(x + o.x, y + o.y, z + o.z, w + o.w); }
    mmPnt4 operator-(const mmPnt4& o) const { return mmPnt4(x - o.x, y - o.y, z - o.z, w - o.w); }
    mmPnt4 operator-() const { return mmPnt4(-x, -y, -z, -w); }
    mmPnt4 operator*(T s) const { return mmPnt4(x * s, y * s, z * s, w * s); }
    mmPnt4 operator/(T s) const { return mmPnt4(x / s, y / s, z / s, w / s); }
    mmPnt4& operator+=(const mmPnt4& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    mmPnt4& operator-=(const mmPnt4& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    mmPnt4& operator*=(T s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    mmPnt4& operator/=(T s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    bool operator==(const mmPnt4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const mmPnt4& o) const { return !(*this == o); }

    T Dot(const mmPnt4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    static T Dot(const mmPnt4& a, const mmPnt4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    T LengthSq() const { return x * x + y * y + z * z + w * w; }
    T Length() const { return T(std::sqrt(LengthSq())); }

    // Stored form: one 16-byte block (x, y, z, w).
    bool Serialize(oxStream& stream)
    {
        T* const c[4] = {&x, &y, &z, &w};
        return mmSerializeComponents(stream, c);
    }
};

template <class T>
inline mmPnt4<T> operator*(T s, const mmPnt4<T>& p)
{
    return p * s;
}

// ---------------------------------------------------------------------------

// Text forms exist for the float points (defined in mmText.cpp).
template <>
void mmPnt2<f32>::WriteText(oxString& out) const;
template <>
bool mmPnt2<f32>::ReadText(const oxString& text, u32& pos);
template <>
void mmPnt3<f32>::WriteText(oxString& out) const;
template <>
bool mmPnt3<f32>::ReadText(const oxString& text, u32& pos);

// The stored forms and the polygon helpers read points as packed arrays.
static_assert(sizeof(P2f) == 8 && sizeof(P3f) == 12 && sizeof(P4f) == 16, "points must be packed");
static_assert(sizeof(P2u32) == 8 && sizeof(P3s32) == 12 && sizeof(P4u32) == 16, "points must be packed");
static_assert(sizeof(mmPntVec2<u32>) == sizeof(P2u32), "mmPntVec2 keeps the mmPnt2 layout");
static_assert(std::is_standard_layout_v<P3f> && std::is_trivially_copyable_v<P3f>, "P3f is a plain value");
