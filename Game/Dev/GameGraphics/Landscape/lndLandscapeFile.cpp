// The landscape's ".land" file (little-endian, sections as the core writes them):
//   section, version 4
//     u8 flag: 0 when the full-resolution map follows, 1 when not (written 0)
//     [flag 0] the full-resolution map as a height-map raw record
//     the base map as a height-map raw record (the working map becomes its copy)
//     the terrain buffer-manager record
//     the texture block: a section of version 1 with the diffuse, normal and detail-mask
//     textures, each in the engine's texture stream form
//   end of section
// Older files, read only: versions 0 to 3 have no flag and always hold the full map; version 3
// then stores the working map, versions 0 to 2 derive it from the full map; versions 0 and 1
// hold the old quadtree and a LOD record between the buffer record and the texture block.
//
// The stored buffer record and the old tree are read (bounded, checked) and dropped: the tree
// is rebuilt from the heights after every read and makes its pools anew, so no stored buffer
// bytes reach a draw. The writer therefore stores an empty buffer-manager record.
#include "ggShaderSettings.h"
#include "lndBufferManager.h"
#include "lndFloatMap.h"
#include "lndLandscape.h"
#include "lndPaths.h"
#include "lndRenderSettings.h"
#include "lndSection.h"
#include "lndTextureContainer.h"
#include "oxBuffer.h"
#include "oxFile.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgNode.h"
#include "VertexBuffer.h"

namespace
{
const u32 k_LandVersion = 4;
const u32 k_TextureBlockVersion = 1;
const u32 k_OldTreeVersion = 3;
const u32 k_OldRootVersion = 1;
const u32 k_OldNodeVersion = 4;
const u32 k_OldGeometryVersion = 1;
const u32 k_OldGeometryHeaderVersion = 2;
const u32 k_OldLodVersion = 2;
const u32 k_TextureCount = 3; // diffuse, normal, detail mask
const u32 k_MinSamples = 2;   // each way, of the working map

bool LandError(const char* what)
{
    OX_ERROR("LANDSCAPE", "lndLandscape::Serialize: %s", what);
    return false;
}

// Without a texture container the block holds three empty textures; a read checks the block's
// layout and drops what it holds.
bool SkipTextureBlock(oxStreamIO& stream)
{
    lndSection section(stream, k_TextureBlockVersion);
    if (!section.IsValid())
        return LandError("the texture block does not read");
    for (u32 i = 0; i < k_TextureCount; ++i)
    {
        oxBuffer texture;
        if (!texture.Serialize(stream))
            return LandError("a texture of the texture block does not read");
    }
    return section.EndsHere() || LandError("the texture block does not end after its three textures");
}

// The base node record the old tree's nodes begin with (the scene graph's node form).
class lndOldNodeRecord : public sgNode
{
public:
    static bool Skip(oxStreamIO& stream)
    {
        NodeRecord record;
        return SerializeNodeRecord(stream, record);
    }
};

// Skips count 4-byte fields (u32, s32 or f32 alike); false when the record ends first.
bool SkipWords(oxStreamIO& stream, u32 count)
{
    for (u32 i = 0; i < count; ++i)
    {
        u32 word = 0;
        if (stream.SerializeU32(word) != 1)
            return false;
    }
    return true;
}

// One mesh of the old quadtree: its header section (pattern, sizes and, from version 2, the
// step and grid rectangle), its height buffer and its world rectangle.
bool ReadOldGeometry(oxStreamIO& stream)
{
    lndSection geometry(stream, k_OldGeometryVersion);
    if (!geometry.IsValid())
        return false;
    {
        lndSection header(stream, k_OldGeometryHeaderVersion);
        u8 alternate = 0;
        if (!header.IsValid() || stream.SerializeU8(alternate) != 1 || !SkipWords(stream, 7) ||
            (header.GetVersion() >= 2 && !SkipWords(stream, 5)) || !header.EndsHere())
            return false;
    }
    WrapperDx11::VertexBufferPtr heights = WrapperDx11::VertexBuffer::s_Create();
    return heights && heights->Serialize(stream) && SkipWords(stream, 4) && geometry.EndsHere();
}

// A base node record, a u32 count and as many child records; false at the first that does not
// read (each child consumes bytes, so a count beyond them stops there).
bool ReadNodeAndChildren(oxStreamIO& stream, lndSection& section, const char* who, bool (*readChild)(oxStreamIO&))
{
    u32 count = 0;
    if (!section.IsValid() || !lndOldNodeRecord::Skip(stream) || !section.SerializeCount(count, who))
        return false;
    for (u32 i = 0; i < count; ++i)
        if (!readChild(stream))
            return false;
    return true;
}

// One node of the old quadtree: the base node record, its meshes, local box, depth, the world
// rectangle below version 2 and the flag byte from version 4.
bool ReadOldNode(oxStreamIO& stream)
{
    lndSection node(stream, k_OldNodeVersion);
    if (!ReadNodeAndChildren(stream, node, "lndLandscape::Serialize (old node)", ReadOldGeometry))
        return false;
    s32 depth = 0;
    if (!SkipWords(stream, 6) || stream.SerializeS32(depth) != 1)
        return false;
    if (node.GetVersion() < 2 && !SkipWords(stream, 4))
        return false;
    u8 flags = 0;
    if (node.GetVersion() >= 4 && stream.SerializeU8(flags) != 1)
        return false;
    return node.EndsHere();
}

// The old quadtree: its root's record (the base node record and the nodes) in a section.
bool ReadOldTree(oxStreamIO& stream)
{
    lndSection tree(stream, k_OldTreeVersion);
    if (!tree.IsValid())
        return false;
    {
        lndSection root(stream, k_OldRootVersion);
        if (!ReadNodeAndChildren(stream, root, "lndLandscape::Serialize (old root)", ReadOldNode) || !root.EndsHere())
            return false;
    }
    return tree.EndsHere();
}

// The old LOD record: below its version 2 one older value, then the distance offset.
bool ReadOldLod(oxStreamIO& stream, f32& offset)
{
    lndSection lod(stream, k_OldLodVersion);
    if (!lod.IsValid() || (lod.GetVersion() < 2 && !SkipWords(stream, 1)))
        return false;
    return stream.SerializeF32(offset) == 1 && lod.EndsHere();
}

// The map takes the other's samples, size and scale; the other gets the map's samples.
void TakeMap(lndHeightMap& into, lndHeightMap& from)
{
    into.GetFloatMap().SwapWith(from.GetFloatMap());
    const P2f size = from.GetSize();
    into.SetSize(size.x, size.y);
    into.SetScale(from.GetScale());
}
} // namespace

bool lndLandscape::SerializeTextureBlock(oxStreamIO& stream)
{
    if (!m_pTexContainer)
        return SkipTextureBlock(stream);
    return m_pTexContainer->Serialize(stream) || LandError("the texture block does not read into the textures");
}

bool lndLandscape::BuildWorkingMaps(const lndHeightMap& full, lndHeightMap& working, lndHeightMap& base)
{
    const lndFloatMap& samples = full.GetFloatMap();
    // A map under 1024 samples is worked on at its own resolution.
    const u32 step = samples.GetWidth() / 1024 ? samples.GetWidth() / 1024 : 1u;
    oxRefPtr<lndFloatMap> down = lndFloatMap::CreateDownsampled(samples, step);
    if (!down || !working.GetFloatMap().CopyFrom(*down))
        return false;
    const P2f size = full.GetSize();
    working.SetSize(size.x, size.y);
    working.SetScale(full.GetScale());
    return base.CopyFrom(working);
}

bool lndLandscape::Load(const oxString& name)
{
    m_bMapRefused = false;
    const oxString path = lndGetLandscapePath(name);
    if (path.IsEmpty())
        return false;
    m_sPath = path;
    oxFile file;
    if (!file.Open(path, "rb"))
    {
        // A level's own data: reported as an error, the landscape stays as it was.
        OX_ERROR("CORE", "failed to open file <%s>", path.c_str());
        return false;
    }
    const bool read = Serialize(file);
    if (read && m_pWorkingMap && m_pRenderSettings && m_pRenderSettings->GetShaderSettings())
    {
        const P2f size = m_pWorkingMap->GetSize();
        m_pRenderSettings->GetShaderSettings()->m_WorldSize =
            P4f(size.x, size.y, m_pWorkingMap->GetScale(), m_pWorkingMap->GetMinCorner().z);
    }
    file.Close();
    if (!read)
        OX_ERROR("LANDSCAPE", "lndLandscape::Load: <%s> is not a landscape file; the landscape stays as it was",
                 path.c_str());
    return read;
}

bool lndLandscape::Serialize(oxStreamIO& stream)
{
    return stream.IsLoading() ? ReadRecord(stream) : WriteRecord(stream);
}

bool lndLandscape::WriteRecord(oxStreamIO& stream)
{
    if (!m_pFullMap || !m_pBaseMap)
        return LandError("the landscape has no height maps to write");
    lndSection section(stream, k_LandVersion);
    u8 flag = 0;
    // Without the full map in memory the base map stands in for it, so a reader that keeps
    // the full map still gets the landscape's heights.
    lndHeightMap& full = m_bKeepFullMap ? *m_pFullMap : *m_pBaseMap;
    lndBufferManager noBuffers;
    return stream.SerializeU8(flag) == 1 && full.SerializeRaw(stream) && m_pBaseMap->SerializeRaw(stream) &&
           noBuffers.Serialize(stream) && SerializeTextureBlock(stream);
}

bool lndLandscape::ReadRecord(oxStreamIO& stream)
{
    if (!m_pFullMap || !m_pWorkingMap || !m_pBaseMap || !m_pGeometryManager)
        return LandError("the landscape has no height maps to read into");
    // Everything is read apart first: the landscape takes the maps only when the whole record
    // reads.
    oxRefPtr<lndHeightMap> full(OX_NEW(2) lndHeightMap), working(OX_NEW(2) lndHeightMap), base(OX_NEW(2) lndHeightMap);
    f32 offset = 0.0f;
    bool hasOffset = false;
    u32 version = 0;
    {
        lndSection section(stream, k_LandVersion);
        if (!section.IsValid())
            return LandError("the record does not start with a landscape section of version 4 or below");
        version = section.GetVersion();
        u8 flag = 0;
        if (version >= 4 && stream.SerializeU8(flag) != 1)
            return LandError("the record ends before its flag");
        if (flag > 1)
            return LandError("the flag is neither 0 nor 1");
        const bool keepFull = version < 4 || m_bKeepFullMap;
        if (flag == 0 && !(keepFull ? full->SerializeRaw(stream) : full->SkipRaw(stream)))
            return LandError("the full-resolution map does not read");
        if (version == 3 && !working->SerializeRaw(stream))
            return LandError("the working map does not read");
        if (version >= 4 && (!base->SerializeRaw(stream) || !working->CopyFrom(*base)))
            return LandError("the base map does not read");
        if (version <= 2 && !BuildWorkingMaps(*full, *working, *base))
            return LandError("no working map can be made from the full-resolution map");
        if (version == 3 && !base->CopyFrom(*working))
            return LandError("the base map cannot take the working map");
        lndBufferManager stored;
        if (!stored.Serialize(stream))
            return LandError("the buffer record does not read");
        if (version <= 1)
        {
            if (!ReadOldTree(stream))
                return LandError("the old quadtree record does not read");
            if (!ReadOldLod(stream, offset))
                return LandError("the old LOD record does not read");
            hasOffset = true;
        }
        if (!SerializeTextureBlock(stream))
            return false;
        if (!section.EndsHere())
            return LandError("the record does not end after its texture block");
    }
    // A map of one row or one column has no cell to mesh: the terrain tree and the height
    // queries need at least two samples each way.
    const P2u32 grid = working->GetGridSize();
    if (grid.x < k_MinSamples || grid.y < k_MinSamples)
    {
        OX_ERROR("LANDSCAPE",
                 "lndLandscape::Serialize: the working map is %u x %u samples, a landscape needs at least %u x %u",
                 grid.x, grid.y, k_MinSamples, k_MinSamples);
        return false;
    }
    if (version < 4 && !m_bKeepFullMap)
        full->Reset();
    TakeMap(*m_pFullMap, *full);
    TakeMap(*m_pWorkingMap, *working);
    TakeMap(*m_pBaseMap, *base);
    if (hasOffset && m_pDistanceOffset)
        *m_pDistanceOffset = offset;
    if (m_pBufferManager)
        m_pBufferManager->Clear();
    m_pGeometryManager->Rebuild();
    if (m_pTexContainer)
        RefreshTextures();
    OnLoadFinished();
    return true;
}
