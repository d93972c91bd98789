/*
 * Loads the star mesh from a chunked file and draws it around the camera, either as the full field
 * or as the blinking subset. Init makes the textures, shader and vertex declaration and then reads
 * the mesh; ReadFile can replace the mesh alone later. Read publishes its buffers only after every
 * check has passed, so Draw finds either a complete mesh or none. Draw sets the effect's values
 * and leaves the passes to DrawList.
 */
#include "ggStars.h"

#include <vector>

#include "DeviceContext.h"
#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "Texture.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "mgTextureCtrl.h"
#include "mmMatrix44.h"
#include "oxFile.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSerializeTag.h"

using namespace WrapperDx11;

namespace
{
const char* const kModule = "ggStars";

// Every index of a 16-bit list names a vertex of the buffer, and the list holds whole triangles.
bool IndicesFit(IndexBuffer& list, u32 vertexCount)
{
    // The width test must come first, because the list is read back into 16-bit values below. An
    // empty list passes; Draw skips it later.
    if (list.Is32Bit() || list.GetCount() % 3 != 0)
        return false;
    std::vector<u16> indices(list.GetCount());
    if (!indices.empty() && !list.ReadBack(indices.data()))
        return false;
    // An index past the end would make the draw fetch vertices outside the buffer, so the file's
    // numbers are checked once here and not on every frame.
    for (u16 index : indices)
        if (index >= vertexCount)
            return false;
    return true;
}
} // namespace

const char* const ggStars::s_DefaultPath = "Data/Gfx/Sky/Stars.bin";

ggStars::ggStars() = default;

ggStars::~ggStars() { Release(); }

void ggStars::Init(const char* path)
{
    // Without an engine there is no device for the textures, the shader and the buffers.
    if (!mgEngineDx::s_GetInstance())
        return;
    if (mgTextureCtrl* textures = mgEngineDx::s_GetInstance()->GetTextureCtrl())
    {
        m_pStarTexture = textures->LoadTexture(oxString("Data/Gfx/Sky/Star.dds"));
        m_pBlinkTexture = textures->LoadTexture(oxString("Data/Gfx/Sky/StarsBlink.dds"));
    }
    // Memory from OX_NEW has to go back through OX_DELETE, so the shared pointer gets its own
    // deleter in place of plain delete.
    m_pShader = boost::shared_ptr<ShaderDx11::Shader>(OX_NEW(25) ShaderDx11::Shader(),
                                                      [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    m_pShader->Create(oxString("Stars"), oxString(), false);
    m_pDeclaration = oxRefPtr<VertexDeclaration>(OX_NEW(25) VertexDeclaration());
    // Position 12 bytes, texture coordinate 8 and light 4 add up to the 24-byte stride that Read
    // insists on. The order is that of the file's vertices.
    m_pDeclaration->AddElement(VertexType_FLOAT3, VertexUsage_POSITION);
    m_pDeclaration->AddElement(VertexType_FLOAT2, VertexUsage_TEXCOORD);
    m_pDeclaration->AddElement(VertexType_FLOAT1, VertexUsage_COLOR);
    // The result is not used: if the file cannot be read, the stars stay without a mesh and Draw
    // returns early.
    ReadFile(path);
}

bool ggStars::ReadFile(const char* path)
{
    // Dropped before the file is opened, so a failed open leaves no mesh and not the previous one.
    ReleaseMesh();
    oxFile file;
    if (!path || !file.Open(oxString(path), oxString("rb")))
    {
        OX_ERROR(kModule, "file to open file <%s>", path ? path : "");
        return false;
    }
    const bool read = Read(file);
    file.Close();
    return read;
}

bool ggStars::Read(oxStreamIO& stream)
{
    ReleaseMesh();
    // The buffers stay in locals until they are checked; an early return frees them and leaves the
    // members empty.
    boost::shared_ptr<VertexBuffer> vertices = VertexBuffer::s_Create();
    boost::shared_ptr<IndexBuffer> stars = IndexBuffer::s_Create();
    boost::shared_ptr<IndexBuffer> blinks;
    if (!vertices || !stars)
        return false;
    {
        oxSerializeTag tag(stream, k_FileVersion);
        if (!tag.IsValid() || !vertices->Serialize(stream) || !stars->Serialize(stream))
            return false;
        // A version 1 file has no blink list. The pointer then stays null, and Draw(true) shows
        // nothing.
        if (tag.GetVersion() >= 2)
        {
            blinks = IndexBuffer::s_Create();
            if (!blinks || !blinks->Serialize(stream))
                return false;
        }
        // The end marker is checked (and a damaged one reported) as the chunk closes.
    }
    // These checks run after the chunk's scope has closed, so the stream is already past the chunk
    // when a mesh is refused.
    if (vertices->GetStride() != k_VertexStride || !IndicesFit(*stars, vertices->GetCount()) ||
        (blinks && !IndicesFit(*blinks, vertices->GetCount())))
    {
        OX_ERROR(kModule, "the stars mesh is refused: %u-byte vertices (24 expected) or an index past its %u vertices",
                 vertices->GetStride(), vertices->GetCount());
        return false;
    }
    m_pVertices = vertices;
    m_pStarIndices = stars;
    m_pBlinkIndices = blinks;
    return true;
}

// Six indices a star, so 1500 stars written by ggWriteStarField give 9000; zero without a mesh.
u32 ggStars::GetStarIndexCount() const { return m_pStarIndices ? m_pStarIndices->GetCount() : 0; }

u32 ggStars::GetBlinkIndexCount() const { return m_pBlinkIndices ? m_pBlinkIndices->GetCount() : 0; }

void ggStars::Draw(bool blinking)
{
    IndexBuffer* list = blinking ? m_pBlinkIndices.get() : m_pStarIndices.get();
    if (!m_bVisible || !m_pShader || !m_pVertices || !list || list->GetCount() == 0)
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    boost::shared_ptr<Effect> effect = m_pShader->GetEffect();
    if (!engine || !effect)
        return;
    // The stars move with the camera.
    mmMatrix44 world;
    world.SetTranslationMatrix(engine->GetCameraPosition());
    // Has to precede GetWorldViewProjMatrix below, which would otherwise combine the view with the
    // world matrix of whatever was drawn before.
    engine->SetWorldMatrix(world);
    DeviceContext* context = mgDevCtx();
    if (!context)
        return;
    context->ApplyRenderStates();
    if (effect->SetTechnique("RenderStars") != S_OK)
        return;
    effect->SetMatrix("WorldViewProj", engine->GetWorldViewProjMatrix().m);
    effect->SetTexture("DiffTex", m_pStarTexture);
    effect->SetTexture("BlinkTex", m_pBlinkTexture);
    // The blinking picture uses fixed values and ignores the brightness, flicker and blink clock
    // set for the night sky.
    effect->SetFloat("BlinkOffset", blinking ? 266.94f : GetBlinkOffset());
    effect->SetFloat("MagnitudeFactor", blinking ? 1.226f : m_fBrightness);
    effect->SetFloat("FlickeringSpeed", blinking ? 2.5f : m_fFlickering);
    DrawList(*list);
}

// Tests neither the effect, the device context nor the vertices; Draw has checked them all, and
// any other caller must do the same.
void ggStars::DrawList(IndexBuffer& indices)
{
    boost::shared_ptr<Effect> effect = m_pShader->GetEffect();
    DeviceContext* context = mgDevCtx();
    const u32 passes = effect->Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        // The declaration goes in with each pass, and the buffers are bound again after it, so no
        // pass depends on bindings left by the one before.
        effect->BeginPass(pass, m_pDeclaration.Get());
        context->SetIndexBuffer(indices, 0);
        context->SetVertexBuffer(0, *m_pVertices, 0);
        context->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context->DrawIndexed(indices.GetCount(), 0, 0);
        if (mgEngineDx* engine = mgEngineDx::s_GetInstance(); engine && engine->GetStats())
            engine->GetStats()->AddPrimitive(oxFixedString("Sky.Stars"), indices.GetCount());
    }
}

// Leaves shader, textures and declaration alone, so a new file can be read without another Init.
void ggStars::ReleaseMesh()
{
    m_pVertices.reset();
    m_pStarIndices.reset();
    m_pBlinkIndices.reset();
}

// Can be called repeatedly, as clearing an empty pointer does nothing. Afterwards Draw returns
// early until Init has run again.
void ggStars::Release()
{
    ReleaseMesh();
    m_pShader.reset();
    m_pStarTexture.reset();
    m_pBlinkTexture.reset();
    m_pDeclaration = nullptr;
}
