#pragma once
// The full-screen quad: one quad over the whole bound target, drawn with a technique of an
// effect (post-processes, the darkened metro view, the data-layer overlay). Vertices are in
// clip space (x and y from -1 to 1, z 0) with texture coordinates from (0, 0) at the top left
// to (1, 1) at the bottom right; the effect's pass sets the blend and depth states.
#include <boost/shared_ptr.hpp>

#include "oxRefCounted.h"
#include "oxTypes.h"

namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class VertexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

class dgFullScreenQuadCtrl
{
public:
    static void s_Create();
    static void s_Destroy();
    static dgFullScreenQuadCtrl* s_GetInstance() { return ms_pInstance; }

    // The quad's vertices and their declaration; false without a device. Done once.
    bool Init();
    // Draws the quad with that technique of the shader's effect; false (nothing drawn) without a
    // device, effect or technique of that name.
    bool Draw(ShaderDx11::Shader& shader, const char* technique);
    u32 GetDrawCount() const { return m_uDraws; }

    dgFullScreenQuadCtrl();
    ~dgFullScreenQuadCtrl();
    dgFullScreenQuadCtrl(const dgFullScreenQuadCtrl&) = delete;
    dgFullScreenQuadCtrl& operator=(const dgFullScreenQuadCtrl&) = delete;

private:
    static dgFullScreenQuadCtrl* ms_pInstance;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pVertices;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
    u32 m_uDraws = 0;
};
