#pragma once
// The cube-map view: a cube texture drawn unfolded as a cross of six cells (three columns,
// four rows) inside a screen rectangle, each face showing the directions it holds.
#include <boost/shared_ptr.hpp>

#include "mmPntFwd.h"
#include "oxRefCounted.h"
#include "oxTypes.h"

namespace WrapperDx11
{
class CubeTexture;
class Effect;
class VertexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

class mgShapeCubemap
{
public:
    enum : u32
    {
        E_VERTEX_COUNT = 36, // six faces of two triangles
        E_VERTEX_FLOATS = 6, // screen x, y, depth, then the cube direction
    };

    mgShapeCubemap();
    ~mgShapeCubemap();
    mgShapeCubemap(const mgShapeCubemap&) = delete;
    mgShapeCubemap& operator=(const mgShapeCubemap&) = delete;

    // Vertex buffer, declaration and the effect "Data/Shader/DebugCubeMap.fx".
    bool Init();
    // Nothing without a cube texture.
    void Draw(const P2f& topLeft, const P2f& bottomRight, f32 depth,
              const boost::shared_ptr<WrapperDx11::CubeTexture>& cube);
    // The 36 vertices of the cross.
    static void s_BuildVertices(const P2f& topLeft, const P2f& bottomRight, f32 depth,
                                f32 out[E_VERTEX_COUNT * E_VERTEX_FLOATS]);

private:
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pVertexBuffer;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
    boost::shared_ptr<WrapperDx11::Effect> m_pEffect;
};
