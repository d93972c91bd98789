// Imported scene nodes and their records.
#include "siNode.h"

#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"

namespace
{
// The smallest node record: version, child count, kind, two empty strings, matrix, position,
// rotation and scale.
const u32 k_MinNodeBytes = 4 + 4 + 4 + 5 + 5 + 64 + 12 + 16 + 12;

bool NodeFloats(oxStreamIO& stream, f32* values, u32 count) { return stream.Serialize(values, 4, count) == count; }
} // namespace

siNode::~siNode() { DeleteChildren(); }

void siNode::DeleteChildren()
{
    for (siNode* child : m_vChildren)
        OX_DELETE(child);
    m_vChildren.clear();
}

// Writes or reads version, child count, the children's whole records and only then this node's own
// fields. One code path serves both directions, so the order of the calls is the file format.
bool siNode::Serialize(oxStreamIO& stream, u32 depth)
{
    const bool reading = stream.IsLoading();
    // The root is depth 0, so depths 0 to 255 pass and 256 is refused before anything of that
    // record is read.
    if (depth >= k_MaxDepth)
    {
        OX_ERROR("CORE", "siNode: records nested deeper than %u; the file is refused", (u32)k_MaxDepth);
        return false;
    }
    u32 version = k_Version;
    if (stream.SerializeU32(version) != 1)
        return false;
    if (!reading)
        version = k_Version;
    OX_ASSERT_TEXT(version >= k_MinVersion, "CORE", "Version >= 100", "incompatible siNode version");
    u32 count = (u32)m_vChildren.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (reading)
    {
        DeleteChildren();
        const u32 left = stream.GetBytesLeft();
        // A record takes at least 126 bytes, so 251 bytes left allow one child. Checking before
        // the loop keeps a damaged count from allocating nodes without end.
        if (count > left / k_MinNodeBytes)
        {
            OX_ERROR("CORE", "siNode: %u children do not fit in the %u bytes left", count, left);
            return false;
        }
        // The children are attached before they are read, so a failure midway leaves them owned
        // and they are freed with this node.
        for (u32 i = 0; i < count; ++i)
            m_vChildren.push_back(OX_NEW(0) siNode());
    }
    for (siNode* child : m_vChildren)
        if (!child->Serialize(stream, depth + 1))
            return false;
    if (stream.SerializeU32(m_uKind) != 1 || !m_Name.SerializeStr(stream) || !m_ParentName.SerializeStr(stream))
        return false;
    mmQuat& r = m_Transform.m_Rotation;
    // The quaternion goes through an array in x, y, z, w order; when writing, the Set below puts
    // the same values back.
    f32 rotation[4] = {r.x, r.y, r.z, r.w};
    if (!NodeFloats(stream, &m_Matrix[0], 16) || !NodeFloats(stream, &m_Transform.m_Position.x, 1) ||
        !NodeFloats(stream, &m_Transform.m_Position.y, 1) || !NodeFloats(stream, &m_Transform.m_Position.z, 1) ||
        !NodeFloats(stream, rotation, 4) || !NodeFloats(stream, &m_Transform.m_Scale.x, 1) ||
        !NodeFloats(stream, &m_Transform.m_Scale.y, 1) || !NodeFloats(stream, &m_Transform.m_Scale.z, 1))
        return false;
    r.Set(rotation[0], rotation[1], rotation[2], rotation[3]);
    // A version 100 record ends at the scale, so the flag keeps its earlier value, 0 for a new
    // node.
    if (version >= k_CastShadowVersion && stream.SerializeU8(m_uCastShadow) != 1)
        return false;
    return true;
}
