#pragma once
// The GPU form of one sub-mesh: one or more parts, each a static vertex buffer and a
// static 16-bit index buffer drawn as a triangle list, with the vertex declaration they
// follow and, for skinned sub-meshes, each part's bone list. Built from a CPU triangle
// mesh or read from its stored form.
#include <boost/shared_ptr.hpp>

#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class mgTriMeshData;
class mshSkinMdl;
class mshSkinSplit;
class oxStreamIO;

namespace ShaderDx11
{
// An index range [m_Min, m_Max) or an inclusive vertex range [m_Min, m_Max].
struct GeometryRange
{
    u32 m_Min = 0xFFFFFFFFu;
    u32 m_Max = 0xFFFFFFFFu;
};

class Geometry
{
public:
    enum : u32
    {
        k_Version = 1,
        k_MaxBonesPerPart = 40,
        k_TexChannels = 8,
    };

    static boost::shared_ptr<Geometry> Create();

    Geometry();
    ~Geometry();
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    // False (with a report, nothing built) when a range lies outside the mesh, an index of
    // the range lies outside the vertex range, or the range spans more than 16-bit indices reach.
    bool Build(WrapperDx11::VertexDeclaration* declaration, const mgTriMeshData& mesh, const GeometryRange& indexRange,
               const GeometryRange& vertexRange, const mshSkinMdl* skin, const char* statsName, bool packed);
    // Source vertex `source` of the mesh into vertex `target` of `vertices`, in the declaration's layout.
    void WriteVertex(u32 target, u32 source, const mgTriMeshData& mesh, u8* vertices, const mshSkinMdl* skin,
                     const mshSkinSplit* part, const P3f& scale, bool packed) const;

    // For geometry built in code rather than from a mesh.
    void SetVertexDeclaration(const WrapperDx11::VertexDeclarationPtr& declaration) { m_pDeclaration = declaration; }
    void AddVertexBuffer(const WrapperDx11::VertexBufferPtr& buffer) { m_vVertexBuffers.push_back(buffer); }
    void AddIndexBuffer(const WrapperDx11::IndexBufferPtr& buffer) { m_vIndexBuffers.push_back(buffer); }

    // A part without both buffers draws nothing.
    void Draw(u32 part, const char* statsName);
    void DrawInstanced(u32 part, const char* statsName, u32 instances);
    u32 DrawAll(const char* statsName);
    void DrawAllInstanced(const char* statsName, u32 instances);

    u32 GetIndexCount() const;
    u32 GetVertexCount() const;
    u32 GetPartCount() const { return (u32)m_vVertexBuffers.size(); }
    void RenameVertexBuffers(const char* name);
    bool HasUnnamedVertexBuffer() const;

    // Reading checks every count against the bytes left and every stored index against its
    // part's vertex buffer.
    bool Serialize(oxStreamIO& stream);

    const oxVector<WrapperDx11::VertexBufferPtr>& GetVertexBuffers() const { return m_vVertexBuffers; }
    const oxVector<WrapperDx11::IndexBufferPtr>& GetIndexBuffers() const { return m_vIndexBuffers; }
    const oxVector<oxVector<u32>>& GetBoneLists() const { return m_vBoneLists; }
    WrapperDx11::VertexDeclaration* GetVertexDeclaration() const { return m_pDeclaration.Get(); }
    void SetTexChannel(u32 element, u8 channel)
    {
        if (element < k_TexChannels)
            m_aTexChannelMap[element] = channel;
    }

    // The per-axis decompression scale of a box: the larger of |min| and |max|; 0 counts as 1.
    static P3f ComputeScale(const P3f& min, const P3f& max);
    // Bytes 0, 1, 2 = z, y, x mapped from [-1, 1] to [0, 255]; byte 3 = 255.
    static u32 PackUnitVector(const P3f& v);

private:
    bool BuildPart(const mgTriMeshData& mesh, const GeometryRange& indexRange, const GeometryRange& vertexRange,
                   const char* statsName, const P3f& scale, bool packed);
    bool BuildSkinnedParts(const mgTriMeshData& mesh, const GeometryRange& indexRange, const mshSkinMdl& skin,
                           const char* statsName, const P3f& scale, bool packed);
    // Binds a part's buffers and counts its draw; null when the part cannot be drawn.
    WrapperDx11::IndexBuffer* BindPart(u32 part, const char* statsName);
    bool SerializeBoneLists(oxStreamIO& stream);
    bool CheckStoredParts() const;
    void Clear();

    oxVector<WrapperDx11::VertexBufferPtr> m_vVertexBuffers;
    oxVector<WrapperDx11::IndexBufferPtr> m_vIndexBuffers;
    u8 m_aTexChannelMap[k_TexChannels] = {0, 1, 0, 0, 0, 0, 0, 0};
    oxVector<oxVector<u32>> m_vBoneLists;
    WrapperDx11::VertexDeclarationPtr m_pDeclaration;
};
typedef boost::shared_ptr<Geometry> GeometryPtr;
} // namespace ShaderDx11
