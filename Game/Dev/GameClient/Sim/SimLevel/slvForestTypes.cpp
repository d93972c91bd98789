/*
 * Streams one tree as two tagged chunks and keeps the per-list selection bits, which grow on
 * demand.
 */
#include "slvForestTypes.h"

#include "cbSave.h"
#include "oxStreamIO.h"

namespace
{
bool SerializeP3(oxStreamIO& stream, P3f& point)
{
    return stream.SerializeF32(point.x) == 1 && stream.SerializeF32(point.y) == 1 && stream.SerializeF32(point.z) == 1;
}
} // namespace

bool slvTree::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    // The tests run left to right, so their order is the field order in the stream. A read that
    // fails partway leaves the earlier fields already overwritten.
    if (!tag.IsValid() || !SerializeP3(stream, m_Position) || stream.SerializeU32(m_auAttribute[0]) != 1 ||
        stream.SerializeU32(m_auAttribute[1]) != 1)
        return false;
    cbSerializeTag sphere(stream, E_SPHERE_CHUNK_VERSION);
    return sphere.IsValid() && SerializeP3(stream, m_Sphere.center) && stream.SerializeF32(m_Sphere.radius) == 1;
}

void slvForestSelection::Select(s32 key, u32 tree, bool selected)
{
    if (key < 0 || key >= E_LIST_COUNT)
        return;
    std::vector<bool>& bits = m_avBits[key];
    // Selecting tree 5 in an empty list makes six bits, the first five false.
    if (tree >= bits.size())
        bits.resize((size_t)tree + 1, false);
    bits[tree] = selected;
}

bool slvForestSelection::IsSelected(s32 key, u32 tree) const
{
    // An unknown key or a tree past the stored bits counts as not selected; the range tests must
    // come before the indexing.
    return key >= 0 && key < E_LIST_COUNT && tree < m_avBits[key].size() && m_avBits[key][tree];
}

void slvForestSelection::Clear()
{
    for (std::vector<bool>& bits : m_avBits)
        bits.clear();
}
