/*
 * Turns a description into a star field and writes it to a stream. ggBuildStarField fills plain
 * arrays from the seed alone, and ggWriteStarField wraps them in engine buffers, whose own serial
 * form goes into one versioned chunk. The order of vertices, star list and blink list is the order
 * ggStars::Read expects, so both sides must change together.
 */
#include "ggStarField.h"

#include <algorithm>
#include <cmath>

#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

namespace
{
// A small linear congruential generator: the same field on every machine.
struct ggFieldRandom
{
    u32 m_uState;
    f32 Next()
    {
        // The state wraps at 32 bits by design. The top 24 bits are used because the low ones of
        // such a generator repeat quickly, and 24 bits fit a float exactly, so the result stays
        // below 1. State 0 steps to 1013904223 and gives about 0.236.
        m_uState = m_uState * 1664525u + 1013904223u;
        return (f32)(m_uState >> 8) / (f32)(1u << 24);
    }
};
} // namespace

void ggBuildStarField(const ggStarFieldDesc& desc, std::vector<ggStarVertex>& vertices, std::vector<u16>& stars,
                      std::vector<u16>& blinks)
{
    vertices.clear();
    stars.clear();
    blinks.clear();
    // Each star takes three draws in a fixed order: height, angle, light. Adding or moving a draw
    // changes the whole field for a given seed.
    ggFieldRandom random{desc.m_uSeed};
    // Four vertices a star, all addressed by 16-bit indices.
    const u32 count = std::min<u32>(desc.m_uStars, 65536u / 4u);
    for (u32 i = 0; i < count; ++i)
    {
        // Uniform on the sphere, a little more of the sky above the horizon.
        const f32 z = std::clamp(random.Next() * 1.2f - 0.2f, -1.0f, 1.0f);
        // Heights run from -0.2 to 1, so a draw of 0.5 gives 0.4, and no star lies more than about
        // 11.5 degrees below the horizon.
        const f32 angle = random.Next() * 6.2831853f;
        const f32 ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const P3f d(ring * std::cos(angle), ring * std::sin(angle), z);
        // Two tangents of the sphere at d.
        const P3f helper = std::fabs(d.z) < 0.9f ? P3f(0.0f, 0.0f, 1.0f) : P3f(1.0f, 0.0f, 0.0f);
        P3f t1 = P3f::Cross(helper, d);
        t1.Normalize();
        const P3f t2 = P3f::Cross(d, t1);
        const f32 light = 0.3f + 0.7f * random.Next();
        // This is half the edge of the quad. With a star size of 2.5, light 0.3 gives 2.0 and
        // light near 1 gives 3.75, so brighter stars are also larger.
        const f32 size = desc.m_fStarSize * (0.5f + light);
        const P3f centre = d * desc.m_fRadius;
        const u16 first = (u16)vertices.size();
        const f32 corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        for (const auto& c : corners)
        {
            ggStarVertex v;
            v.m_Position = centre + t1 * (c[0] * size) + t2 * (c[1] * size);
            v.m_fU = (c[0] + 1.0f) * 0.5f;
            v.m_fV = (1.0f - c[1]) * 0.5f;
            v.m_fLight = light;
            vertices.push_back(v);
        }
        // Both triangles wind the same way. For first = 4 the list is 4, 6, 5, 5, 6, 7.
        const u16 quad[6] = {first,           (u16)(first + 2), (u16)(first + 1), (u16)(first + 1), (u16)(first + 2),
                             (u16)(first + 3)};
        stars.insert(stars.end(), quad, quad + 6);
        // A blinking star stays in the main list too; 1500 stars give 300 blinking ones.
        if (i % 5 == 0)
            blinks.insert(blinks.end(), quad, quad + 6);
    }
}

bool ggWriteStarField(oxStreamIO& out, const std::vector<ggStarVertex>& vertices, const std::vector<u16>& stars,
                      const std::vector<u16>& blinks, u32 version)
{
    std::vector<f32> bytes;
    // Six floats make the 24-byte vertex; their order must match the declaration in ggStars::Init.
    for (const ggStarVertex& v : vertices)
        bytes.insert(bytes.end(), {v.m_Position.x, v.m_Position.y, v.m_Position.z, v.m_fU, v.m_fV, v.m_fLight});
    WrapperDx11::VertexBufferPtr buffer = WrapperDx11::VertexBuffer::s_Create(
        (u32)vertices.size(), 24, "vtx/Stars", bytes.empty() ? nullptr : bytes.data(), false, false);
    WrapperDx11::IndexBufferPtr starList =
        WrapperDx11::IndexBuffer::s_Create((u32)stars.size(), stars.data(), false, false, false);
    WrapperDx11::IndexBufferPtr blinkList =
        WrapperDx11::IndexBuffer::s_Create((u32)blinks.size(), blinks.data(), false, false, false);
    if (!buffer || !starList || !blinkList)
        return false;
    // Opened only after all buffers exist, so a failed creation leaves the stream untouched.
    oxSerializeTag tag(out, version);
    bool written = buffer->Serialize(out) && starList->Serialize(out);
    if (version >= 2)
        written = blinkList->Serialize(out) && written;
    return written;
}

bool ggWriteStarField(oxStreamIO& out, const ggStarFieldDesc& desc)
{
    std::vector<ggStarVertex> vertices;
    std::vector<u16> stars, blinks;
    ggBuildStarField(desc, vertices, stars, blinks);
    return ggWriteStarField(out, vertices, stars, blinks, desc.m_uVersion);
}
