#pragma once
// The night sky's fixed star field: a pre-built mesh read from "Data/Gfx/Sky/Stars.bin", drawn
// around the camera with a star sprite and a blink texture and faded by the brightness factor of
// the day state (2.0 and above: no stars). Blinking mode (the planet view) draws the blink list
// with fixed values.
#include <boost/shared_ptr.hpp>

#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"

class oxStreamIO;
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

class ggStars : public oxRefCounted
{
public:
    enum : u32
    {
        k_FileVersion = 2,
        k_VertexStride = 24, // position, sprite coordinates, one value
    };
    static const char* const s_DefaultPath; // "Data/Gfx/Sky/Stars.bin"

    ggStars();
    ~ggStars() override;
    ggStars(const ggStars&) = delete;
    ggStars& operator=(const ggStars&) = delete;

    // Textures, the "Stars" shader with technique "RenderStars", the declaration and the file;
    // nothing without an engine.
    void Init(const char* path = s_DefaultPath);
    // The stars file from a stream: the outer chunk (version 2), the vertex buffer, the star
    // index list and, from version 2 on, the blink list. False, with no mesh kept, for a wrong
    // tag or version, a damaged buffer, a stride other than 24, or an index past the vertices;
    // a damaged end marker is reported by the core serialisation and the field is kept.
    bool Read(oxStreamIO& stream);
    // Opens the file (loose or packed) and reads it; a missing file is reported as an
    // ErrorBuild of "ggStars" ("file to open file <path>") and keeps no mesh.
    bool ReadFile(const char* path);
    // Nothing unless visible; the blink list in blinking mode, the star list otherwise.
    void Draw(bool blinking);
    void Release();

    void Advance(f32 dt) { m_fBlinkClock += dt; }
    // The "BlinkOffset" of normal mode.
    f32 GetBlinkOffset() const { return m_fBlinkClock * 1.5f; }
    void SetBrightnessFactor(f32 factor) { m_fBrightness = factor; }
    f32 GetBrightnessFactor() const { return m_fBrightness; }
    void SetFlickeringSpeed(f32 speed) { m_fFlickering = speed; }
    f32 GetFlickeringSpeed() const { return m_fFlickering; }
    void SetVisible(bool visible) { m_bVisible = visible; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    bool HasMesh() const { return m_pVertices != nullptr; }
    u32 GetStarIndexCount() const;
    u32 GetBlinkIndexCount() const;

private:
    void DrawList(WrapperDx11::IndexBuffer& indices);
    void ReleaseMesh();

    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    bool m_bVisible = true;
    f32 m_fBrightness = 2.0f;
    f32 m_fFlickering = 1.8f;
    f32 m_fBlinkClock = 0.0f;
    boost::shared_ptr<WrapperDx11::Texture> m_pStarTexture;
    boost::shared_ptr<WrapperDx11::Texture> m_pBlinkTexture;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pDeclaration;
    boost::shared_ptr<WrapperDx11::VertexBuffer> m_pVertices;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pStarIndices;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pBlinkIndices;
};
typedef oxRefPtr<ggStars> ggStarsPtr;
