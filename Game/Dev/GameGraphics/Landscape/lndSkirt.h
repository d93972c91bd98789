#pragma once
// The skirt: a vertical strip hung from the four edges of the terrain so that the map's border
// never shows the terrain as a thin shell. On a side the water extends beyond, it reaches down
// only to the water surface; elsewhere it drops 1500 metres below the lowest point of the map.
// The whole skirt is one triangle strip of two vertices per border sample.
#include <boost/shared_ptr.hpp>

#include "VertexBuffer.h"
#include "VertexDeclaration.h"

class lndHeightMap;
class sgRenderContext;
namespace ShaderDx11
{
class Shader;
}

class lndSkirt
{
public:
    // The four sides, as the water's extension flags name them.
    enum : u32
    {
        E_SIDE_LOW_Y = 1,
        E_SIDE_HIGH_X = 2,
        E_SIDE_HIGH_Y = 4,
        E_SIDE_LOW_X = 8,
    };
    enum : u32
    {
        E_FLOATS_PER_VERTEX = 7, // position x, y, z; outward normal x, y; u, v
    };

    // The declaration of stream 0: POSITION float3, NORMAL float2, TEXCOORD float2.
    lndSkirt();
    ~lndSkirt();
    lndSkirt(const lndSkirt&) = delete;
    lndSkirt& operator=(const lndSkirt&) = delete;

    // Build, then the "LandscapeSkirt" effect's shader.
    void Create(const lndHeightMap& map, u32 extensionFlags, f32 waterHeight);
    // A new vertex buffer of (W + H) x 4 + 8 vertices filled through a staging buffer (water
    // height in metres). False (with an Error) when the engine makes no buffer; the skirt then
    // keeps its former buffer.
    bool Build(const lndHeightMap& map, u32 extensionFlags, f32 waterHeight);
    // One strip per pass of "tShadowMap" in the shadow pass (mask 8), else "t0"; nothing while
    // the landscape is hidden, or without a buffer or an effect.
    void Draw(sgRenderContext& context);

    // The vertices a build writes for that map and water, E_FLOATS_PER_VERTEX floats each,
    // side after side, the upper vertex of every sample first.
    static void s_ComputeVertices(const lndHeightMap& map, u32 extensionFlags, f32 waterHeight, f32* out);
    static u32 s_GetVertexCount(const lndHeightMap& map);

    const WrapperDx11::VertexDeclarationPtr& GetDeclaration() const { return m_pDeclaration; }
    const WrapperDx11::VertexBufferPtr& GetVertexBuffer() const { return m_pVertexBuffer; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    u32 GetVertexCount() const { return m_uVertexCount; }

private:
    WrapperDx11::VertexDeclarationPtr m_pDeclaration;
    WrapperDx11::VertexBufferPtr m_pVertexBuffer;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    u32 m_uVertexCount = 0;
};
