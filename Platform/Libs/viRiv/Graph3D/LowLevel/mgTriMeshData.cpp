#include "mgTriMeshData.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mgSharedCreate.h"
#include "mmUtils.h"
#include "oxFile.h"
#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
const char* const k_Header = "Graph3D/LowLevel/mgTriMeshData";
const u32 k_Magic = 0x54445254; // "TRDT"
const u32 k_PackerVersion = 100;
const f64 k_PositionSteps = 65535.0;

// An array as a 32-bit entry count and the entries. The stored count is checked against
// the bytes left before anything is reserved; the array is left as it was on failure.
template <class T>
bool SerializeArray(oxStreamIO& stream, oxVector<T>& array)
{
    static_assert(std::is_trivially_copyable_v<T>, "arrays are stored as raw entries");
    u32 count = (u32)array.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (!stream.IsLoading())
        return count == 0 || stream.Serialize(array.data(), (u32)sizeof(T), count) == count;
    const u32 left = stream.GetBytesLeft();
    if (count > left / sizeof(T))
    {
        OX_ERROR("GRAPH3D", "mgTriMeshData: %u entries of %u bytes do not fit in the %u bytes left", count,
                 (u32)sizeof(T), left);
        return false;
    }
    oxVector<T> read(count);
    if (count != 0 && stream.Serialize(read.data(), (u32)sizeof(T), count) != count)
        return false;
    array.swap(read);
    return true;
}

// The 32-bit truncation of the SSE2 conversion, without its undefined C++ form: a value outside the
// 32-bit range, or a NaN, gives the lowest 32-bit integer.
s32 TruncateLikeSse2(f64 x) { return (x > -2147483649.0 && x < 2147483648.0) ? (s32)x : INT32_MIN; }

// One axis of the positions (read at a stride of three floats) as steps of the range: the
// component's offset from the low bound over the range, in double precision times the steps,
// truncated. Four positions a step through SSE2, which divides, widens, multiplies and truncates
// each lane as the scalar code does (the same bits, NaN and overflow included: both take the low
// 16 bits of the 32-bit truncation).
void QuantiseAxis(const f32* v, size_t n, f32 low, f32 range, u16* to)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 lows = _mm_set1_ps(low);
    const __m128 ranges = _mm_set1_ps(range);
    const __m128d steps = _mm_set1_pd(k_PositionSteps);
    for (; i + 4 <= n; i += 4)
    {
        const f32* p = v + i * 3;
        const __m128 t = _mm_div_ps(_mm_sub_ps(_mm_setr_ps(p[0], p[3], p[6], p[9]), lows), ranges);
        const __m128i first = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(t), steps));
        const __m128i second = _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(t, t)), steps));
        const __m128i both = _mm_unpacklo_epi64(first, second);
        to[i] = (u16)_mm_cvtsi128_si32(both);
        to[i + 1] = (u16)_mm_extract_epi16(both, 2);
        to[i + 2] = (u16)_mm_extract_epi16(both, 4);
        to[i + 3] = (u16)_mm_extract_epi16(both, 6);
    }
#endif
    for (; i < n; ++i)
    {
        const f32 t = (v[i * 3] - low) / range;
        to[i] = (u16)TruncateLikeSse2(t * k_PositionSteps);
    }
}

u8 PackUnit(f32 v)
{
    // A stray length must not overflow the byte, nor a NaN reach the conversion (it stores as the
    // lowest step, as minus infinity does).
    f32 s = (v * 0.5f + 0.5f) * 255.0f;
    s = !(s >= 0.0f) ? 0.0f : (s > 255.0f ? 255.0f : s);
    return (u8)s;
}

f32 UnpackUnit(u8 b) { return (f32)b * (1.0f / 255.0f) * 2.0f - 1.0f; }

// The components of unit vectors as three byte arrays.
void PackVectors(const oxVector<P3f>& in, oxVector<u8> out[3])
{
    const size_t n = in.size();
    for (int c = 0; c < 3; ++c)
        out[c].resize(n);
    // Byte stores may alias anything: the arrays' addresses are taken once, not reloaded after
    // every store.
    const P3f* from = in.data();
    u8* x = out[0].data();
    u8* y = out[1].data();
    u8* z = out[2].data();
    size_t i = 0;
#if defined(__SSE2__)
    // Four vectors a step, with PackUnit's steps in each lane: the larger of the step and 0
    // (a NaN gives 0), then the smaller of that and 255, truncated.
    const f32* xyz = reinterpret_cast<const f32*>(from);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 top = _mm_set1_ps(255.0f);
    const __m128 zero = _mm_setzero_ps();
    u8* const to[3] = {x, y, z};
    for (; i + 4 <= n; i += 4)
    {
        const f32* p = xyz + i * 3;
        for (int c = 0; c < 3; ++c)
        {
            const __m128 v = _mm_setr_ps(p[c], p[c + 3], p[c + 6], p[c + 9]);
            const __m128 step = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(v, half), half), top);
            const __m128i whole = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(step, zero), top));
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, whole), whole);
            const int four = _mm_cvtsi128_si32(bytes);
            std::memcpy(to[c] + i, &four, 4);
        }
    }
#endif
    for (; i < n; ++i)
    {
        x[i] = PackUnit(from[i].x);
        y[i] = PackUnit(from[i].y);
        z[i] = PackUnit(from[i].z);
    }
}

void UnpackVectors(const oxVector<u8> in[3], oxVector<P3f>& out)
{
    const size_t n = in[0].size();
    out.resize(n);
    const u8* x = in[0].data();
    const u8* y = in[1].data();
    const u8* z = in[2].data();
    P3f* to = out.data();
    size_t i = 0;
#if defined(__SSE2__)
    // Four vectors a step, with UnpackUnit's and the normalisation's steps in each lane in the
    // same order (the length's sum left to right, a correctly rounded root and three divisions).
    const __m128 scale = _mm_set1_ps(1.0f / 255.0f);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128i none = _mm_setzero_si128();
    auto unit = [&](const u8* bytes) {
        int four;
        std::memcpy(&four, bytes, 4);
        const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), none), none);
        return _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(wide), scale), two), one);
    };
    for (; i + 4 <= n; i += 4)
    {
        const __m128 vx = unit(x + i);
        const __m128 vy = unit(y + i);
        const __m128 vz = unit(z + i);
        const __m128 length =
            _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz)));
        const __m128 some = _mm_cmpgt_ps(length, zero);
        alignas(16) f32 ox[4], oy[4], oz[4];
        _mm_store_ps(ox, _mm_and_ps(some, _mm_div_ps(vx, length)));
        _mm_store_ps(oy, _mm_and_ps(some, _mm_div_ps(vy, length)));
        _mm_store_ps(oz, _mm_and_ps(some, _mm_div_ps(vz, length)));
        for (int k = 0; k < 4; ++k)
            to[i + k] = P3f(ox[k], oy[k], oz[k]);
    }
#endif
    for (; i < n; ++i)
    {
        P3f v(UnpackUnit(x[i]), UnpackUnit(y[i]), UnpackUnit(z[i]));
        const f32 length = v.Length();
        to[i] = length > 0.0f ? P3f(v.x / length, v.y / length, v.z / length) : P3f(0.0f, 0.0f, 0.0f);
    }
}

bool SameLength(size_t n, size_t vertices) { return n == 0 || n == vertices; }
} // namespace

boost::shared_ptr<mgTriMeshData> mgTriMeshData::s_Create() { return mgCreateShared<mgTriMeshData>(k_Header); }

mgTriMeshData::mgTriMeshData(const char* path) { LoadFromFile(path); }

void mgTriMeshData::AddTriangle(u16 i0, u16 i1, u16 i2)
{
    m_vIndices.push_back(i0);
    m_vIndices.push_back(i1);
    m_vIndices.push_back(i2);
}

bool mgTriMeshData::Append(const mgTriMeshData& other)
{
    if (&other == this)
    {
        const mgTriMeshData copy(other);
        return Append(copy);
    }
    const u32 base = GetVertexCount();
    bool fits = true;
    for (u16 index : other.m_vIndices)
    {
        const u32 shifted = base + index;
        fits = fits && shifted <= k_MaxIndex;
        m_vIndices.push_back((u16)shifted);
    }
    auto add = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    add(m_vPositions, other.m_vPositions);
    add(m_vNormals, other.m_vNormals);
    add(m_vBinormals, other.m_vBinormals);
    add(m_vTangents, other.m_vTangents);
    for (u32 c = 0; c < k_TexChannelCount; ++c)
        add(m_avTexCoords[c], other.m_avTexCoords[c]);
    add(m_vColors, other.m_vColors);
    return fits;
}

mmAABB mgTriMeshData::GetAABB() const
{
    P3f lo(FLT_MAX, FLT_MAX, FLT_MAX);
    P3f hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const P3f& p : m_vPositions)
    {
        lo = P3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = P3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return mmAABB(lo, hi);
}

bool mgTriMeshData::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    u32 magic = k_Magic;
    if (stream.SerializeU32(magic) != 1)
        return false;
    OX_ASSERT_TEXT(magic == k_Magic, "CORE", "Magic == Header", "data is not a trimeshdata object, wrong version");
    u32 version = k_CurrentVersion;
    if (stream.SerializeU32(version) != 1)
        return false;
    OX_ASSERT_TEXT(version >= 100, "CORE", "Version >= 100", "wrong version");
    if (!reading)
        version = k_CurrentVersion;

    if (version < 103)
    {
        // Old plain arrays, read into a copy so that a refused array leaves the mesh as it was.
        mgTriMeshData read(*this);
        bool ok = SerializeArray(stream, read.m_vPositions) && SerializeArray(stream, read.m_vNormals) &&
                  SerializeArray(stream, read.m_avTexCoords[0]) && SerializeArray(stream, read.m_avTexCoords[1]) &&
                  SerializeArray(stream, read.m_vColors) && SerializeArray(stream, read.m_vBinormals) &&
                  SerializeArray(stream, read.m_vTangents);
        for (u32 c = 2; ok && c < k_TexChannelCount; ++c)
        {
            if (version > 100)
                ok = SerializeArray(stream, read.m_avTexCoords[c]);
            else
                read.m_avTexCoords[c].clear();
        }
        if (!ok)
            return false;
        // The packed form that a save writes holds one length for every array: a mesh whose old
        // arrays disagree could be read but never written back readable, so it is refused here.
        const size_t n = read.m_vPositions.size();
        bool same = SameLength(read.m_vNormals.size(), n) && SameLength(read.m_vColors.size(), n) &&
                    SameLength(read.m_vBinormals.size(), n) && SameLength(read.m_vTangents.size(), n);
        for (u32 c = 0; c < k_TexChannelCount; ++c)
            same = same && SameLength(read.m_avTexCoords[c].size(), n);
        if (!same)
        {
            OX_ERROR("GRAPH3D", "mgTriMeshData: the stored arrays do not have one length");
            return false;
        }
        *this = read;
    }
    else if (!SerializePacked(stream))
    {
        return false;
    }
    if (version >= 102)
    {
        oxString unused;
        if (!unused.SerializeStr(stream))
            return false;
    }
    if (version >= 104 && !SerializeArray(stream, m_vIndices))
        return false;
    if (version >= 105 && !m_Name.SerializeStr(stream))
        return false;
    return true;
}

bool mgTriMeshData::SerializePacked(oxStreamIO& stream)
{
    u32 version = k_PackerVersion;
    if (!stream.SerializeModuleHeader(version, k_PackerVersion, 'M', 'P', 'A', 'K', "mgMeshPacker"))
        return false;

    oxVector<u16> q[3];
    P3f scale(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    P3f minimum(FLT_MAX, FLT_MAX, FLT_MAX);
    oxVector<u8> normals[3], binormals[3], tangents[3];
    oxVector<u32> halves[k_TexChannelCount];
    oxVector<mgColor> colours;

    const bool reading = stream.IsLoading();
    if (!reading)
    {
        // The bounds are kept in scalar locals (a point built each step went through memory); the
        // comparisons and their order are those of std::min and std::max, which decide signed zeros
        // and NaNs in the stored minimum.
        const size_t n = m_vPositions.size();
        const f32* xyz = reinterpret_cast<const f32*>(m_vPositions.data());
        f32 lowX = FLT_MAX, lowY = FLT_MAX, lowZ = FLT_MAX;
        for (size_t i = 0; i < n; ++i)
        {
            lowX = std::min(lowX, xyz[i * 3]);
            lowY = std::min(lowY, xyz[i * 3 + 1]);
            lowZ = std::min(lowZ, xyz[i * 3 + 2]);
        }
        f32 rangeX = -FLT_MAX, rangeY = -FLT_MAX, rangeZ = -FLT_MAX;
        for (size_t i = 0; i < n; ++i)
        {
            rangeX = std::max(rangeX, xyz[i * 3] - lowX);
            rangeY = std::max(rangeY, xyz[i * 3 + 1] - lowY);
            rangeZ = std::max(rangeZ, xyz[i * 3 + 2] - lowZ);
        }
        minimum = P3f(lowX, lowY, lowZ);
        scale = P3f(rangeX, rangeY, rangeZ);
        const f32 lows[3] = {lowX, lowY, lowZ};
        const f32 scales[3] = {rangeX, rangeY, rangeZ};
        for (int a = 0; a < 3; ++a)
        {
            // One axis a pass, the flat-axis case decided once.
            q[a].assign(n, 0);
            if (n == 0 || scales[a] == 0.0f)
                continue;
            QuantiseAxis(xyz + a, n, lows[a], scales[a], q[a].data());
        }
        PackVectors(m_vNormals, normals);
        PackVectors(m_vBinormals, binormals);
        PackVectors(m_vTangents, tangents);
        for (u32 c = 0; c < k_TexChannelCount; ++c)
        {
            halves[c].resize(m_avTexCoords[c].size());
            mmUtils::FloatToHalfArray(reinterpret_cast<u16*>(halves[c].data()),
                                      reinterpret_cast<const f32*>(m_avTexCoords[c].data()),
                                      (u32)m_avTexCoords[c].size() * 2);
        }
        colours = m_vColors;
    }

    bool ok = SerializeArray(stream, q[0]) && SerializeArray(stream, q[1]) && SerializeArray(stream, q[2]) &&
              stream.SerializeObject(scale) == 1 && stream.SerializeObject(minimum) == 1;
    for (int c = 0; ok && c < 3; ++c)
        ok = SerializeArray(stream, normals[c]);
    for (int c = 0; ok && c < 3; ++c)
        ok = SerializeArray(stream, binormals[c]);
    for (int c = 0; ok && c < 3; ++c)
        ok = SerializeArray(stream, tangents[c]);
    for (u32 c = 0; ok && c < k_TexChannelCount; ++c)
        ok = SerializeArray(stream, halves[c]);
    ok = ok && SerializeArray(stream, colours);
    if (!ok || !reading)
        return ok;

    // Every array must describe the same vertices, or the mesh keeps what it had.
    const size_t n = q[0].size();
    bool same = q[1].size() == n && q[2].size() == n && SameLength(colours.size(), n);
    for (const oxVector<u8>* v : {normals, binormals, tangents})
        same = same && SameLength(v[0].size(), n) && v[1].size() == v[0].size() && v[2].size() == v[0].size();
    for (u32 c = 0; c < k_TexChannelCount; ++c)
        same = same && SameLength(halves[c].size(), n);
    if (!same)
    {
        OX_ERROR("GRAPH3D", "mgMeshPacker: the stored arrays do not have one length");
        return false;
    }

    const f32 steps = 65537.0f / 4294967296.0f;
    const P3f k(scale.x * steps, scale.y * steps, scale.z * steps);
    m_vPositions.resize(n);
    for (size_t i = 0; i < n; ++i)
        m_vPositions[i] =
            P3f((f32)q[0][i] * k.x + minimum.x, (f32)q[1][i] * k.y + minimum.y, (f32)q[2][i] * k.z + minimum.z);
    UnpackVectors(normals, m_vNormals);
    UnpackVectors(binormals, m_vBinormals);
    UnpackVectors(tangents, m_vTangents);
    for (u32 c = 0; c < k_TexChannelCount; ++c)
    {
        m_avTexCoords[c].resize(halves[c].size());
        mmUtils::HalfToFloatArray(reinterpret_cast<f32*>(m_avTexCoords[c].data()),
                                  reinterpret_cast<const u16*>(halves[c].data()), (u32)halves[c].size() * 2);
    }
    m_vColors.swap(colours);
    return true;
}

bool mgTriMeshData::LoadFromFile(const char* path)
{
    oxFile file;
    if (!path || !file.Open(path, "rb"))
    {
        OX_ERROR("CORE", "failed to open file <%s>", path ? path : "");
        return false;
    }
    file.SetSerializeMode(oxStreamIO::E_IO_READ);
    const bool ok = Serialize(file);
    file.Close();
    return ok;
}

bool mgTriMeshData::SaveToFile(const char* path)
{
    oxFile file;
    if (!path || !file.Open(path, "wb"))
    {
        OX_ERROR("CORE", "failed to open file <%s>", path ? path : "");
        return false;
    }
    file.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    const bool ok = Serialize(file);
    file.Close();
    return ok;
}
