/*
 * Float comparison and the half conversions work on the raw IEEE bits of a float, read and written
 * through two small memcpy helpers. The scalar half conversions define the result; the stream
 * versions call them for each element, and the packed float-to-half array repeats their integer
 * steps four at a time and falls back to them for awkward values and the tail. The angle, basis
 * and projection helpers are plain float arithmetic, and the four-lane functions loop over the
 * components. Nothing here keeps state between calls.
 */
#include "mmUtils.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mmMatrix44.h"
#include "oxLog.h"

namespace
{
// Copying the bytes reads the pattern without the undefined behaviour of a pointer cast between
// unrelated types.
u32 FloatBits(f32 f)
{
    u32 b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

f32 BitsFloat(u32 b)
{
    f32 f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// Integer whose order follows the float order across zero (+0 and -0 both 0).
s64 OrderedBits(f32 f)
{
    const s32 i = (s32)FloatBits(f);
    // Negative floats grow in magnitude as their bits grow, so they are mirrored below zero: -1.f
    // is 0xBF800000 and becomes -0x3F800000, the exact opposite of 1.f.
    if (i < 0)
        return (s32)(0x80000000u - (u32)i);
    return i;
}

// Angle brought into [-pi, pi] by whole turns.
f32 ReduceAngle(f32 a) { return a - oxTwoPi * std::nearbyint(a / oxTwoPi); }
} // namespace

namespace mmUtils
{
bool AlmostEquals(f32 a, f32 b, s32 maxUlps)
{
    OX_ASSERT(maxUlps > 0 && maxUlps < 4 * 1024 * 1024, "CORE", "Invalid call to mmUtils::AlmostEquals");
    // Compared in 64 bits so that far-apart patterns cannot wrap round to a small gap.
    s64 d = OrderedBits(a) - OrderedBits(b);
    if (d < 0)
        d = -d;
    return d <= (s64)maxUlps;
}

f32 ecartAngulaire(f32 from, f32 to)
{
    f32 a = to - from;
    f32 k = std::trunc(a / oxTwoPi);
    // A positive difference drops its whole turns and lands in [0, 2pi). A negative one gets one
    // turn more so that it also ends up non-negative: -pi/2 gives k = 1 and a = 3pi/2, which the
    // last step turns back into -pi/2. Zero equals its own k and stays as it is.
    if (a > 0.f)
        k = -k;
    else if (a != k)
        k = 1.f - k;
    a = a + oxTwoPi * k;
    OX_ASSERT_TEXT(a >= 0, "CORE", "a>=0", "y'a un bug dans ecartAngulaire");
    OX_ASSERT_TEXT(a <= oxTwoPi, "CORE", "a<=oxTwoPi", "y'a un bug dans ecartAngulaire");
    // The upper half of the turn becomes negative; a difference of exactly mmPi therefore comes
    // out as -mmPi.
    if (a >= mmPi)
        a = a - oxTwoPi;
    return a;
}

// The ratio applies to the tangent of the half angle, not to the angle: hfov = pi/2 with aspect 2
// gives 2 * atan(0.5), about 0.927 rad rather than pi/4.
f32 ComputeVerticalFov(f32 hfov, f32 aspect) { return 2.f * std::atan(std::tan(hfov * 0.5f) / aspect); }

f32 HalfToFloat(u16 h)
{
    const u32 s = (u32)(h >> 15) & 1u;
    const u32 e = (u32)(h >> 10) & 0x1Fu;
    u32 m = (u32)h & 0x3FFu;
    u32 bits;
    // Adding 112 moves the exponent bias from 15 to 127: 0x3C00 has e = 15, which becomes 127, so
    // the result is 1.0.
    if (e != 0)
    {
        // Exponent 31 is an ordinary exponent here.
        bits = ((e + 112u) << 23) | (m << 13);
    }
    else if (m != 0)
    {
        u32 shifts = 0;
        // A subnormal half is normalised by shifting until the implicit bit 0x400 appears, each
        // shift lowering the exponent by one. For h = 1 that takes 10 shifts, giving exponent 103,
        // which is 2^-24. The loop ends because m is not zero here.
        while (!(m & 0x400u))
        {
            m <<= 1;
            ++shifts;
        }
        bits = ((113u - shifts) << 23) | ((m & 0x3FFu) << 13);
    }
    else
    {
        bits = 0;
    }
    return BitsFloat(bits | (s << 31));
}

u16 FloatToHalf(f32 f)
{
    const u32 b = FloatBits(f);
    u32 a = b & 0x7FFFFFFFu;
    const u32 sign = (b >> 16) & 0x8000u;
    // From 0x47FFF000 on, rounding would carry into 0x8000 and the mask below would leave zero, so
    // larger magnitudes saturate at 0x7FFF. NaN and infinity have larger bits still and take the
    // same path.
    if (a > 0x47FFEFFFu)
        return (u16)(0x7FFFu | sign);
    if (a < 0x38800000u)
    {
        // Below 2^-14 the result has no exponent, so the implicit bit is made explicit and shifted
        // down with the fraction. The limit of 25 also keeps the shift count legal: zero would ask
        // for 113.
        const u32 shift = 113u - (a >> 23);
        if (shift >= 25u)
            return (u16)sign;
        a = (0x800000u | (a & 0x7FFFFFu)) >> shift;
    }
    else
    {
        a -= 0x38000000u;
    }
    // Adding 0x0FFF plus the lowest kept bit rounds the 13 dropped bits to nearest, a tie going to
    // the even half. A carry out of the fraction correctly raises the exponent: the float just
    // below 2 becomes 0x4000, which is 2.0.
    const u32 half = ((a + 0x0FFFu + ((a >> 13) & 1u)) >> 13) & 0x7FFFu;
    return (u16)(half | sign);
}

void* HalfToFloatStream(void* out, u32 outStride, const void* in, u32 inStride, u32 count)
{
    u8* dst = static_cast<u8*>(out);
    const u8* src = static_cast<const u8*>(in);
    for (u32 i = 0; i < count; ++i, dst += outStride, src += inStride)
    {
        // Going through memcpy lets elements sit at any alignment, and bytes between elements are
        // left untouched.
        u16 h;
        std::memcpy(&h, src, sizeof h);
        const f32 f = HalfToFloat(h);
        std::memcpy(dst, &f, sizeof f);
    }
    return out;
}

void* FloatToHalfStream(void* out, u32 outStride, const void* in, u32 inStride, u32 count)
{
    u8* dst = static_cast<u8*>(out);
    const u8* src = static_cast<const u8*>(in);
    for (u32 i = 0; i < count; ++i, dst += outStride, src += inStride)
    {
        f32 f;
        std::memcpy(&f, src, sizeof f);
        const u16 h = FloatToHalf(f);
        std::memcpy(dst, &h, sizeof h);
    }
    return out;
}

f32* HalfToFloatArray(f32* out, const u16* in, u32 count)
{
    HalfToFloatStream(out, 4, in, 2, count);
    return out;
}

u16* FloatToHalfArray(u16* out, const f32* in, u32 count)
{
    u32 i = 0;
#if defined(__SSE2__)
    // Four values a step with the scalar conversion's integer steps, which give the same bits:
    // too large (NaN and infinity included) the largest half with the sign, below 2^-38 the
    // signed zero, otherwise the rounded rebiased bits. A step holding a value that becomes a
    // subnormal half (a shift by its own exponent) is converted one value at a time.
    const __m128i magnitude = _mm_set1_epi32(0x7FFFFFFF);
    const __m128i largest = _mm_set1_epi32(0x47FFEFFF);
    const __m128i smallestNormal = _mm_set1_epi32(0x38800000);
    const __m128i belowSubnormal = _mm_set1_epi32(0x2C800000 - 1);
    const __m128i rebias = _mm_set1_epi32(0x38000000);
    const __m128i roundHalf = _mm_set1_epi32(0x0FFF);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i halfMagnitude = _mm_set1_epi32(0x7FFF);
    const __m128i signBit = _mm_set1_epi32(0x8000);
    for (; i + 4 <= count; i += 4)
    {
        __m128i b;
        std::memcpy(&b, in + i, sizeof b);
        // With the sign bit cleared, the signed 32-bit comparisons below order the magnitudes
        // correctly.
        const __m128i a = _mm_and_si128(b, magnitude);
        const __m128i tiny = _mm_cmplt_epi32(a, smallestNormal);
        if (_mm_movemask_epi8(_mm_and_si128(tiny, _mm_cmpgt_epi32(a, belowSubnormal))) != 0)
        {
            for (u32 k = i; k < i + 4; ++k)
                out[k] = FloatToHalf(in[k]);
            continue;
        }
        const __m128i over = _mm_cmpgt_epi32(a, largest);
        const __m128i biased = _mm_sub_epi32(a, rebias);
        const __m128i odd = _mm_and_si128(_mm_srli_epi32(biased, 13), one);
        __m128i half =
            _mm_and_si128(_mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(biased, roundHalf), odd), 13), halfMagnitude);
        half = _mm_or_si128(_mm_andnot_si128(over, half), _mm_and_si128(over, halfMagnitude));
        half = _mm_andnot_si128(tiny, half);
        half = _mm_or_si128(half, _mm_and_si128(_mm_srli_epi32(b, 16), signBit));
        // Sign-extended from 16 bits, so that the saturating pack keeps the low 16 bits.
        half = _mm_srai_epi32(_mm_slli_epi32(half, 16), 16);
        const __m128i packed = _mm_packs_epi32(half, half);
        // The pack fills both halves of the register with the same four values; only the low eight
        // bytes are stored.
        std::memcpy(out + i, &packed, 4 * sizeof(u16));
    }
#endif
    // Converts the last one to three values, or the whole array when SSE2 is not available.
    for (; i < count; ++i)
        out[i] = FloatToHalf(in[i]);
    return out;
}

void GenerateOrthonormalBasis(P3f& u, P3f& v, P3f& w, bool wIsUnit)
{
    if (!wIsUnit)
        w.Normalize();
    // Dropping the smaller of x and y keeps the divisor away from zero: for a unit w the remaining
    // two squares sum to at least one half. For w = (0, 0, 1) the first branch gives u = (-1, 0,
    // 0).
    if (std::fabs(w.x) >= std::fabs(w.y))
    {
        const f32 inv = 1.f / std::sqrt(w.x * w.x + w.z * w.z);
        u.Set(-w.z * inv, 0.f, w.x * inv);
    }
    else
    {
        const f32 inv = 1.f / std::sqrt(w.y * w.y + w.z * w.z);
        u.Set(0.f, w.z * inv, -w.y * inv);
    }
    P3f::Cross(v, w, u);
}

void ProjectToScreen(const mmMatrix44& view, const mmMatrix44& projection, const P3f& point, P3f& out)
{
    P3f q;
    mmMatrix44::TransformPoint(q, view, point);
    P4f r;
    mmMatrix44::TransformCoord(r, projection, P4f(q, 1.f));
    // Maps [-1, 1] to [0, 1] and flips y, so r.y = 1 becomes 0 at the top; points outside the view
    // are not clamped.
    out.Set((r.x + 1.f) * 0.5f, 1.f - (r.y + 1.f) * 0.5f, r.z);
}

void ProjectToScreen2D(const mmMatrix44& view, const mmMatrix44& projection, const P3f& point, P2f& out)
{
    P3f s;
    ProjectToScreen(view, projection, point, s);
    out.Set(s.x, s.y);
}
} // namespace mmUtils

void mmVec4SinCos(P4f& outSin, P4f& outCos, const P4f& angles)
{
    for (s32 i = 0; i < 4; ++i)
    {
        const f32 a = ReduceAngle(angles[i]);
        const f32 s = std::sin(a);
        const f32 c = std::cos(a);
        outSin[i] = s;
        outCos[i] = c;
    }
}

void mmVec4Sin(P4f& out, const P4f& angles)
{
    for (s32 i = 0; i < 4; ++i)
        out[i] = std::sin(ReduceAngle(angles[i]));
}

void mmVec4ACos(P4f& out, const P4f& v)
{
    for (s32 i = 0; i < 4; ++i)
    {
        // Values a rounding step outside [-1, 1] would give NaN: clamp them (NaN stays NaN).
        f32 c = v[i];
        if (c > 1.f)
            c = 1.f;
        else if (c < -1.f)
            c = -1.f;
        out[i] = std::acos(c);
    }
}

void mmVec4ATan(P4f& out, const P4f& v)
{
    for (s32 i = 0; i < 4; ++i)
        out[i] = std::atan(v[i]);
}

void mmVec4ATan2(P4f& out, const P4f& y, const P4f& x)
{
    // y comes before x, as in std::atan2, whose use of both signs gives the full range from -pi to
    // pi.
    for (s32 i = 0; i < 4; ++i)
        out[i] = std::atan2(y[i], x[i]);
}
