/*
 * Keeps a forest cell's trees in lists by key and saves them together with the collision shape it
 * owns. Serialize handles both directions: size and origin, the trees through SerializeTrees, and
 * last the shape, which must exist by then. On loading, counts are held against the bytes left
 * before anything is sized, and a failure skips the rest of the chunk.
 */
#include "slvCoForestPosition.h"

#include <algorithm>

#include "cbPools.h"
#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "slvForestShape.h"

namespace
{
const char* const kForestCellModule = "SimLevel";

// The smaller of the two bounds counts: a tag may claim more than the stream holds, and the stream
// may go on after the chunk.
u32 ChunkBytesLeft(oxStreamIO& stream, cbSerializeTag& tag)
{
    return std::min(stream.GetBytesLeft(), tag.GetBytesLeft());
}

} // namespace

slvCoForestPosition::slvCoForestPosition() { BindPool("SLVCOFORESTPOSITION"); }

slvCoForestPosition::~slvCoForestPosition()
{
    if (m_pShape)
        OX_DELETE(m_pShape);
}

// Does nothing when the shape exists, so OnCreate and Serialize may come in either order.
void slvCoForestPosition::CreateShape()
{
    if (!m_pShape)
        m_pShape = OX_NEW(E_POOL_SIM) slvForestShape(this);
}

bool slvCoForestPosition::OnCreate(ceEntity*, ceEntityPrototype*)
{
    CreateShape();
    return true;
}

bool slvCoForestPosition::OnDestroy()
{
    if (m_pShape)
        OX_DELETE(m_pShape);
    // Cleared so that the destructor does not delete the shape a second time.
    m_pShape = nullptr;
    return true;
}

sclCollisionShape* slvCoForestPosition::GetCollisionShape() { return m_pShape; }

u32 slvCoForestPosition::GetTreeCount() const
{
    u32 count = 0;
    for (const auto& list : m_mapTrees)
        count += (u32)list.second.size();
    return count;
}

bool slvCoForestPosition::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (version == 0)
        return true;
    if (stream.IsLoading() && version > E_CHUNK_VERSION)
    {
        OX_ERROR(kForestCellModule, "slvCoForestPosition::Serialize : version %u is newer than %u", (u32)version,
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    bool ok = stream.SerializeF32(m_fSize) == 1 && stream.SerializeF32(m_Origin.x) == 1 &&
              stream.SerializeF32(m_Origin.y) == 1 && stream.SerializeF32(m_Origin.z) == 1;
    ok = ok && SerializeTrees(stream, tag);
    if (ok)
    {
        CreateShape();
        // A null save fails only here, after the trees have already been replaced.
        ok = save && m_pShape->Serialize(*save, nullptr);
    }
    if (!ok)
    {
        if (stream.IsLoading())
            OX_ERROR(kForestCellModule, "slvCoForestPosition::Serialize : the forest cell chunk is broken");
        tag.Skip();
    }
    return ok;
}

bool slvCoForestPosition::SerializeTrees(oxStreamIO& stream, cbSerializeTag& tag)
{
    // The lists' keys and counts, then each list's trees, in key order.
    u32 lists = (u32)m_mapTrees.size();
    if (stream.SerializeU32(lists) != 1)
        return false;
    if (stream.IsLoading())
    {
        // Each list needs 8 bytes here, a 4-byte key and a 4-byte count. The product is taken in
        // 64 bits, since 0x20000000 lists would wrap to 0 in 32.
        if ((u64)lists * 8u > ChunkBytesLeft(stream, tag))
            return false;
        // From here on the old trees are gone, even if a later read fails.
        m_mapTrees.clear();
        for (u32 i = 0; i < lists; ++i)
        {
            s32 key = 0;
            u32 count = 0;
            if (stream.SerializeS32(key) != 1 || stream.SerializeU32(count) != 1)
                return false;
            // A key given twice would leave the second part of the chunk out of step.
            if ((u64)count * slvTree::s_uMinSavedSize > ChunkBytesLeft(stream, tag) || m_mapTrees.count(key))
                return false;
            m_mapTrees[key].resize(count);
        }
    }
    else
        for (auto& list : m_mapTrees)
        {
            s32 key = list.first;
            u32 count = (u32)list.second.size();
            stream.SerializeS32(key);
            stream.SerializeU32(count);
        }
    for (auto& list : m_mapTrees)
    {
        // The count is stored a second time ahead of the trees, and on loading this one decides
        // the list's final size.
        u32 count = (u32)list.second.size();
        if (stream.SerializeU32(count) != 1)
            return false;
        if (stream.IsLoading())
        {
            if ((u64)count * slvTree::s_uMinSavedSize > ChunkBytesLeft(stream, tag))
                return false;
            list.second.resize(count);
        }
        for (slvTree& tree : list.second)
            if (!tree.Serialize(stream))
                return false;
    }
    return true;
}
