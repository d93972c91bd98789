#pragma once
// The engine's drawer of screen-space shapes: lines, polylines, filled and outlined
// rectangles (batched in two vertex caches between Begin and End, drawn through the effect
// "Shape2D"), and textured rectangles drawn at once through the effect "Quad". Coordinates
// are pixels from the top-left corner; depths must not be negative.
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "mmPnt.h"
#include "mpColor.h"
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"

class ID3DX11EffectTechnique;
class ID3DX11EffectVariable;
class mgShapeCubemap;
class mgVertexCache;
namespace ShaderDx11
{
class Shader;
} // namespace ShaderDx11
namespace WrapperDx11
{
class CubeTexture;
class Texture;
class VertexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

class mgShape2D
{
public:
    // Lines and fills: position in pixels (x, y, z, 1), colour, texture coordinates.
    struct ShapeVertex
    {
        f32 m_aPos[4];
        mgColor m_Colour;
        f32 m_aUv[2];
    };
    // Textured rectangles: clip-space position, colour as four floats, texture coordinates.
    struct QuadVertex
    {
        f32 m_aPos[4];
        f32 m_aColour[4];
        f32 m_aUv[2];
    };
    enum : u32
    {
        k_LineCapacity = 32000,
        k_TriangleCapacity = 24000,
    };

    mgShape2D();
    ~mgShape2D();
    mgShape2D(const mgShape2D&) = delete;
    mgShape2D& operator=(const mgShape2D&) = delete;

    // Shaders, declarations, caches and the quad buffers; false when one cannot be made.
    bool Init();

    void Begin();
    void End();

    void DrawLine(const P2f& a, const P2f& b, f32 z, const mgColor& colour);
    void DrawPolyline(const oxVector<P2f>& points, f32 z, const mgColor& colour);
    // Either colour may be null; both null draws nothing.
    void DrawRect(f32 x, f32 y, f32 w, f32 h, f32 z, const mgColor* outline, const mgColor* fill);
    void DrawRect(f32 x, f32 y, f32 w, f32 h, f32 z, const mgColor& colour, bool fill);
    void DrawRect(const P2f& p0, const P2f& p1, f32 z, const mgColor* outline, const mgColor* fill);

    // colours: four corner colours (top-left, top-right, bottom-right, bottom-left) or null (white).
    void DrawRectTextured(const P2f& p0, const P2f& p1, f32 z, const boost::shared_ptr<WrapperDx11::Texture>& texture,
                          bool tile, const mgColor* colours);
    void DrawRectTextured(f32 x, f32 y, f32 w, f32 h, f32 z, const boost::shared_ptr<WrapperDx11::Texture>& texture,
                          bool tile, const mgColor* colours);
    void DrawRectTexturedRotated(f32 x, f32 y, f32 w, f32 h, f32 z,
                                 const boost::shared_ptr<WrapperDx11::Texture>& texture, f32 cx, f32 cy, f32 angle,
                                 bool tile, const mgColor* colours);
    // Source rectangle in texels, destination in pixels.
    void DrawRectTexturedSub(f32 sx, f32 sy, f32 sw, f32 sh, f32 x, f32 y, f32 w, f32 h, f32 z,
                             const boost::shared_ptr<WrapperDx11::Texture>& texture, const mgColor* colours);
    void DrawCubeMap(const P2f& topLeft, const P2f& bottomRight, f32 depth,
                     const boost::shared_ptr<WrapperDx11::CubeTexture>& cube);

    // The closed outline of a rectangle: five points on its border pixels.
    static void s_OutlinePoints(f32 x, f32 y, f32 w, f32 h, P2f out[5]);
    // Texture coordinates of the corners of a textured rectangle.
    static void s_TexturedUv(const P2f& p0, const P2f& p1, u32 textureWidth, u32 textureHeight, bool tile, P2f out[4]);
    // The corner rotated about the centre.
    static P2f s_Rotate(const P2f& corner, f32 cx, f32 cy, f32 angle);

    // ---- Read by tests ----
    mgVertexCache* GetLineCache() const { return m_pLineVertexCache.get(); }
    mgVertexCache* GetTriangleCache() const { return m_pTriangleCache.get(); }
    // The four vertices of the last textured rectangle, in buffer order.
    const QuadVertex* GetLastQuad() const { return m_aQuad; }

private:
    void OnFlush(bool before);
    void AddTriangle(const P2f& a, const P2f& b, const P2f& c, f32 z, const mgColor& colour);
    // Corners top-left, top-right, bottom-right, bottom-left.
    void DrawQuad(const P2f corners[4], const P2f uv[4], f32 z, const boost::shared_ptr<WrapperDx11::Texture>& texture,
                  const mgColor* colours);

    oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
    boost::shared_ptr<mgVertexCache> m_pLineVertexCache;
    boost::shared_ptr<mgVertexCache> m_pTriangleCache;
    boost::signals2::scoped_connection m_LineFlush;
    boost::signals2::scoped_connection m_TriangleFlush;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    boost::shared_ptr<ShaderDx11::Shader> m_pQuadShader;
    ID3DX11EffectTechnique* m_pQuadTechnique = nullptr; // "t0" and "DiffTex", looked up once
    ID3DX11EffectVariable* m_pDiffTex = nullptr;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pQuadDeclaration;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pQuadBuffer;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pQuadStaging;
    ShapeVertex m_aScratch[3] = {};
    QuadVertex m_aQuad[4] = {};
    // What the quad vertex buffer holds since the last copy: a rectangle drawn again with the
    // same vertices (a cached text each frame) draws from it without another copy.
    QuadVertex m_aQuadHeld[4] = {};
    bool m_bQuadHeld = false;
    mgShapeCubemap* m_pCubemap = nullptr;
};
