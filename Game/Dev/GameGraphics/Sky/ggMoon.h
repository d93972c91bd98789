#pragma once
// The moon: one textured quad facing the camera at a fixed distance along the moon course, its
// up axis from the point two degrees ahead toward the moon, blended by the day state's moon
// blending (nothing is drawn at 0 or below).
#include <boost/shared_ptr.hpp>

#include "mmMatrix44.h"
#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxTypes.h"

class mgRenderContext;
namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class IndexBuffer;
class Texture;
class VertexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

class ggMoon : public oxRefCounted
{
public:
    ggMoon();
    ~ggMoon() override;
    ggMoon(const ggMoon&) = delete;
    ggMoon& operator=(const ggMoon&) = delete;

    // "Data/Gfx/Sky/Moon.dds", the "Moon" shader with technique "RenderMoon", the declaration
    // and the quad ("vtx/Moon", six indices); nothing without an engine.
    void Init();
    // Only when visible, blending above 0 and the context's pass mask 1.
    void Draw(const mgRenderContext& context);
    void Release();
    // Whether Draw would draw (visible and blending above 0).
    bool IsShown() const { return m_bVisible && m_fBlending > 0.0f; }

    // The world matrix of the quad seen from the eye: rows -right, up, toward the eye, scaled
    // by the size, at distance along the direction.
    mmMatrix44 Placement(const P3f& eye) const;

    void SetDirections(const P3f& direction, const P3f& ahead)
    {
        m_Direction = direction;
        m_DirectionAhead = ahead;
    }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    void SetSize(f32 size) { m_fSize = size; }
    void SetBlending(f32 blending) { m_fBlending = blending; }
    f32 GetBlending() const { return m_fBlending; }
    void SetDistance(f32 distance) { m_fDistance = distance; }
    void SetVisible(bool visible) { m_bVisible = visible; }

private:
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    bool m_bVisible = true;
    f32 m_fSize = 5000.0f;
    f32 m_fDistance = 30000.0f;
    P3f m_Direction = P3f(0.0f, 0.0f, 1.0f);
    P3f m_DirectionAhead = P3f(0.0f, 1.0f, 0.0f);
    f32 m_fBlending = 0.3f;
    boost::shared_ptr<WrapperDx11::Texture> m_pTexture;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pQuad;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pIndices;
};
typedef oxRefPtr<ggMoon> ggMoonPtr;
