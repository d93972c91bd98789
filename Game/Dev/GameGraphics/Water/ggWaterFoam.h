#pragma once
// The foam along the shore: one camera-facing quad for every terrain vertex that lies just under
// the water where the ground crosses the water line, facing the open water. Computed from the
// height map when the water changes, never per frame.
#include <boost/shared_ptr.hpp>
#include <vector>

#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mmPnt.h"

class lndHeightMap;
namespace ShaderDx11
{
class Shader;
}

class ggWaterFoam
{
public:
    enum : u32
    {
        k_FloatsPerVertex = 6,    // position x, y; shore direction x, y; corner u, v
        k_Max16BitPoints = 16383, // beyond, the quads' vertices outgrow 16-bit indices
    };

    // The declaration POSITION float2, TEXCOORD0 float2, TEXCOORD1 float2 and the "WaterFoam"
    // effect.
    ggWaterFoam();
    ~ggWaterFoam();
    ggWaterFoam(const ggWaterFoam&) = delete;
    ggWaterFoam& operator=(const ggWaterFoam&) = delete;

    // The foam points of that height map under water of height w (metres): on every cell edge
    // towards +x and +y whose ends lie on both sides of the water line, the submerged end, when
    // its smoothed normal's z is above 0.75; then the buffers of those points. No point: no
    // buffers.
    void Compute(const lndHeightMap& map, f32 waterHeight);
    // Four vertices and six indices per point. Lists of unequal length are an assertion and the
    // count of positions is used (the missing directions are taken as zero). Indices are 16-bit
    // up to k_Max16BitPoints points, 32-bit beyond. A buffer the engine refuses is an Error and
    // leaves no foam.
    void ComputeMeshPrivate(const std::vector<P2f>& positions, const std::vector<P2f>& directions);
    // Each pass of the effect draws the 6n indices as a triangle list; nothing without buffers.
    void Draw();

    // The vertex data of those points, k_FloatsPerVertex floats a vertex.
    static void s_FillVertices(const std::vector<P2f>& positions, const std::vector<P2f>& directions, u32 count,
                               f32* out);

    u32 GetPointCount() const { return m_uPointCount; }
    const std::vector<P2f>& GetPositions() const { return m_vPositions; }
    const std::vector<P2f>& GetDirections() const { return m_vDirections; }
    const WrapperDx11::VertexDeclarationPtr& GetDeclaration() const { return m_pDeclaration; }
    const WrapperDx11::VertexBufferPtr& GetVertexBuffer() const { return m_pVertexBuffer; }
    const WrapperDx11::IndexBufferPtr& GetIndexBuffer() const { return m_pIndexBuffer; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }

private:
    WrapperDx11::VertexDeclarationPtr m_pDeclaration;
    WrapperDx11::VertexBufferPtr m_pVertexBuffer;
    WrapperDx11::IndexBufferPtr m_pIndexBuffer;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    u32 m_uPointCount = 0;
    std::vector<P2f> m_vPositions;
    std::vector<P2f> m_vDirections;
};
