#pragma once
// ".land" records built field by field for the landscape file tests and the fuzz seeds:
// sections, raw maps, the empty buffer and texture records, and the old quadtree of version 0
// and 1 files.
#include <cstring>
#include <functional>
#include <string>

#include "VertexBuffer.h"
#include "lndHeightMap.h"
#include "lndTestStreams.h"
#include "sgNode.h"

// Little-endian bytes of a record, built field by field.
struct lndTestBytes
{
    std::string m_s;
    lndTestBytes& U8(u8 v)
    {
        m_s.push_back((char)v);
        return *this;
    }
    lndTestBytes& U16(u16 v) { return U8((u8)v).U8((u8)(v >> 8)); }
    lndTestBytes& U32(u32 v) { return U16((u16)v).U16((u16)(v >> 16)); }
    lndTestBytes& F32(f32 v)
    {
        u32 bits = 0;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    lndTestBytes& Add(const std::string& bytes)
    {
        m_s += bytes;
        return *this;
    }
};

inline std::string lndTestSection(u32 version, const std::string& content)
{
    return lndTestBytes().U32(version | 0x80000000u).U16(0xBEBE).Add(content).U16(0xEDED).m_s;
}

// The raw record of a map of side samples whose sample (i, j) is f(i, j).
inline std::string lndTestRawMap(u32 side, f32 width, f32 scale, const std::function<f32(u32, u32)>& f)
{
    lndHeightMap map;
    map.GetFloatMap().Resize(side, side);
    for (u32 j = 0; j < side; ++j)
        for (u32 i = 0; i < side; ++i)
            map.SetRawHeight((s32)i, (s32)j, f(i, j));
    map.SetSize(width, width);
    map.SetScale(scale);
    return lndWritten([&](oxStreamIO& s) { return map.SerializeRaw(s); });
}

// The empty buffer-manager record (both pools empty, counters 0).
inline std::string lndTestBuffers()
{
    return lndTestSection(1, lndTestBytes().U32(0).U32(0).U32(0).m_s) + lndTestSection(1, lndTestBytes().U32(0).m_s);
}
// The texture block of three empty textures.
inline std::string lndTestTextures()
{
    const std::string empty = lndTestSection(1, lndTestBytes().U32(0).m_s);
    return lndTestSection(1, empty + empty + empty);
}
inline std::string lndTestTail() { return lndTestBuffers() + lndTestTextures(); }

// A scene-graph node record as the old tree's nodes begin with it.
class lndTestNodeRecord : public sgNode
{
public:
    static std::string Bytes()
    {
        NodeRecord record;
        return lndWritten([&](oxStreamIO& s) { return SerializeNodeRecord(s, record); });
    }
};

// The old quadtree: a root holding one node (version 4) with one mesh of 4 height vertices;
// empty when the engine makes no vertex buffer.
inline std::string lndOldTreeRecord()
{
    const std::string node = lndTestNodeRecord::Bytes();
    const f32 heights[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    WrapperDx11::VertexBufferPtr buffer =
        WrapperDx11::VertexBuffer::s_Create(4, 8, "vtx/LandscapeHeight", heights, false, false);
    if (!buffer)
        return std::string();
    const std::string vertices = lndWritten([&](oxStreamIO& s) { return buffer->Serialize(s); });
    lndTestBytes header;
    header.U8(1);
    for (u32 v : {2u, 2u, 4u, 3u, 3u, 9u, 24u, 1u, 0u, 0u, 2u, 2u})
        header.U32(v);
    const std::string geometry =
        lndTestSection(1, lndTestSection(2, header.m_s) + vertices + lndTestBytes().F32(0).F32(0).F32(1).F32(1).m_s);
    lndTestBytes box;
    for (int i = 0; i < 6; ++i)
        box.F32((f32)i);
    const std::string treeNode =
        lndTestSection(4, node + lndTestBytes().U32(1).m_s + geometry + box.m_s + lndTestBytes().U32(0).U8(0).m_s);
    return lndTestSection(3, lndTestSection(1, node + lndTestBytes().U32(1).m_s + treeNode));
}
// A version 0 or 1 file: the full map, the buffer record, the old tree, the LOD record (of
// version 1 with an older value for file version 0, of version 2 for version 1) holding the
// distance offset, and the texture block.
inline std::string lndOldLandFile(u32 version, const std::string& fullMap, const std::string& tree, f32 offset)
{
    const std::string lod = version == 0 ? lndTestSection(1, lndTestBytes().F32(9.0f).F32(offset).m_s)
                                         : lndTestSection(2, lndTestBytes().F32(offset).m_s);
    return lndTestSection(version, fullMap + lndTestBuffers() + tree + lod + lndTestTextures());
}
