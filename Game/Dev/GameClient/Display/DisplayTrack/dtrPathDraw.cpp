/*
 * Draws path ribbons as instanced copies of one quad, each instance being a 36-byte record. Ignite
 * builds the buffer, quad, instancer and effect, and must succeed before Draw does anything. Draw
 * sets the camera, width and colour parameters, then copies records into the instance buffer and
 * flushes it to the instancer batch by batch. The effect handles are shared by all of this and
 * belong to the current effect, so they are looked up after each rebuild and cleared by Stop.
 */
#include "dtrPathDraw.h"

#include <algorithm>
#include <cstring>

#include "DeviceContext.h"
#include "Effect.h"
#include "Geometry.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "dgInstancingCtrl.h"
#include "dtRoadInstancer.h"
#include "dtrPathRenderer.h"
#include "mgEngineDx.h"
#include "mmMatrix44.h"
#include "oxLog.h"
#include "oxMem.h"
#include "shdFXMacro.h"
#include "tfEffects11.h"

namespace
{
constexpr const char* kPathDrawModule = "DISPLAY";

// Effects11 answers an unknown name with an invalid object instead of null. Turning that into null
// lets the setters and IsReady test the pointer alone.
ID3DX11EffectVariable* PathDrawVariable(ID3DX11Effect* fx, const char* name)
{
    ID3DX11EffectVariable* variable = fx ? fx->GetVariableByName(name) : nullptr;
    return variable && variable->IsValid() ? variable : nullptr;
}

// A null variable is ignored, so an effect that lacks the parameter can still be drawn with.
void PathDrawScalar(ID3DX11EffectVariable* variable, f32 value)
{
    if (ID3DX11EffectScalarVariable* scalar = variable ? variable->AsScalar() : nullptr)
        scalar->SetFloat(value);
}

// SetFloatVector reads four floats, so the three coordinates are padded with a zero.
void PathDrawVector(ID3DX11EffectVariable* variable, const P3f& value)
{
    const f32 data[4] = {value.x, value.y, value.z, 0.0f};
    if (ID3DX11EffectVectorVariable* vector = variable ? variable->AsVector() : nullptr)
        vector->SetFloatVector(data);
}

// The ribbon quad: x along the segment, y across it.
boost::shared_ptr<ShaderDx11::Geometry> PathDrawQuad()
{
    // The corners are (0,-1), (0,1), (1,1) and (1,-1). The triangles 0-2-1 and 0-3-2 share the
    // diagonal from corner 0 to corner 2.
    static const f32 corners[8] = {0.0f, -1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f};
    static const u16 indices[6] = {0, 2, 1, 0, 3, 2};
    WrapperDx11::VertexDeclarationPtr declaration(OX_NEW(0) WrapperDx11::VertexDeclaration());
    declaration->AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_POSITION, 0);
    auto vertices = WrapperDx11::VertexBuffer::s_Create(4, 8, "vtx/PathGeom", corners, false, false);
    auto triangles = WrapperDx11::IndexBuffer::s_Create(6, indices, false, false, false);
    if (!vertices || !triangles)
        return {};
    boost::shared_ptr<ShaderDx11::Geometry> geometry = ShaderDx11::Geometry::Create();
    geometry->SetVertexDeclaration(declaration);
    geometry->AddVertexBuffer(vertices);
    geometry->AddIndexBuffer(triangles);
    return geometry;
}
} // namespace

// The elements take 12 + 12 + 8 + 4 = 36 bytes, which is k_PathStride. Draw copies records in as
// raw bytes, so dtrPathInstance must keep this order and size.
oxRefPtr<WrapperDx11::VertexDeclaration> dtrPathInstanceData::CreateVertexDeclaration() const
{
    oxRefPtr<WrapperDx11::VertexDeclaration> declaration(OX_NEW(0) WrapperDx11::VertexDeclaration());
    declaration->AddStreamElement(1, WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_TEXCOORD, 4, true);
    declaration->AddStreamElement(1, WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_TEXCOORD, 5, true);
    declaration->AddStreamElement(1, WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 6, true);
    declaration->AddStreamElement(1, WrapperDx11::VertexType_UBYTE4N, WrapperDx11::VertexUsage_BLENDINDICES, 0, true);
    return declaration;
}

// The road batch's storage holds 500 records of 64 bytes: 500 of 36 fit in it, packed.
u8* dtrPathInstanceData::GetInstance(u32 index)
{
    // Only the start of the storage is taken from the base class; the step is this class's own
    // stride. Record 2 thus begins at byte 72, and 500 records end at byte 18000.
    return dtInstancingData::GetInstance(0) + (size_t)index * k_PathStride;
}

dtrPathDraw::dtrPathDraw() = default;

dtrPathDraw::~dtrPathDraw() { Stop(); }

// Starts with Stop, so a repeated call replaces everything from the previous one, including the
// kind of instancing.
bool dtrPathDraw::Ignite(bool hardware)
{
    Stop();
    const mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || !engine->GetDeviceContext())
        return false;
    m_pInstanceBuffer = std::make_unique<dtrPathInstanceData>();
    m_spQuad = PathDrawQuad();
    if (hardware)
        m_pInstancer = std::make_unique<dtHWInstancing>();
    else
        m_pInstancer = std::make_unique<dtShaderInstancing>();
    // An empty quad ends the test before Initialise is reached, so the instancer is never handed a
    // null geometry.
    if (!m_spQuad || !m_pInstancer->Initialise(m_spQuad, m_pInstanceBuffer.get()))
    {
        OX_ERROR(kPathDrawModule, "dtrPathRenderer: the path ribbon quad could not be made");
        Stop();
        return false;
    }
    // Only hardware instancing needs the stream. Its 5000 records are 180000 bytes, room for ten
    // full batches of 500.
    if (hardware)
        m_Context.m_spInstanceStream = WrapperDx11::VertexBuffer::s_Create(
            s_uStreamCapacity, dtrPathInstanceData::k_PathStride, "vtx/dtrPathHWInstancing", nullptr, true, false);
    // The deleter pairs OX_NEW with OX_DELETE; the default one would call plain delete.
    m_spShader = boost::shared_ptr<ShaderDx11::Shader>(OX_NEW(25) ShaderDx11::Shader(),
                                                       [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    // The macros must name the same kind as the instancer made above, since they decide how the
    // compiled effect gets its records.
    m_spShader->CreateWithMacros(
        oxString(s_szEffect),
        dgInstancingCtrl::s_MakeInstancingMacros(hardware ? dgEInstancingPolicy_HARDWARE : dgEInstancingPolicy_SHADER),
        oxString(), false);
    // A rebuilt effect leaves the old handles pointing into the one it replaced, so they are
    // fetched again. The callback captures this, which is why Stop disconnects it.
    if (WrapperDx11::Effect* effect = const_cast<WrapperDx11::Effect*>(m_spShader->PeekEffect()))
        m_ShaderReload = effect->ConnectOnReload([this] { LookUpParams(); });
    LookUpParams();
    // Unlike the quad failure, this one leaves the objects and any reload connection in place, so
    // a later rebuild that supplies the technique can still make IsReady true.
    if (!IsReady())
    {
        OX_ERROR(kPathDrawModule, "dtrPathRenderer: no technique <%s> in the effect <%s>", s_szTechnique, s_szEffect);
        return false;
    }
    return true;
}

// The reload callback goes first, so it cannot run on a half-released object. The instancer is
// released while the quad and instance buffer it was initialised with still exist.
void dtrPathDraw::Stop()
{
    m_ShaderReload.disconnect();
    m_Context.Reset();
    m_spShader.reset();
    if (m_pInstancer)
        m_pInstancer->Release();
    m_pInstancer.reset();
    m_spQuad.reset();
    m_pInstanceBuffer.reset();
    // With the shader gone every lookup gives null, which clears the handles into the released
    // effect.
    LookUpParams();
}

bool dtrPathDraw::IsReady() const
{
    // Shader instancing reads its records from the effect's array, hardware instancing from the
    // instance stream.
    const bool records = IsHardware() ? m_Context.m_spInstanceStream != nullptr : m_hInstancingArray != nullptr;
    return m_pInstancer && m_pInstanceBuffer && m_spShader && m_hTechnique && records;
}

bool dtrPathDraw::IsHardware() const { return m_pInstancer && m_pInstancer->IsType(0); }

// The count lives in the instancer, so it drops to 0 after Stop.
u32 dtrPathDraw::GetDrawCalls() const { return m_pInstancer ? m_pInstancer->GetDrawCalls() : 0; }

void dtrPathDraw::LookUpParams()
{
    const WrapperDx11::Effect* effect = m_spShader ? m_spShader->PeekEffect() : nullptr;
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    ID3DX11EffectTechnique* technique = fx ? fx->GetTechniqueByName(s_szTechnique) : nullptr;
    m_hTechnique = technique && technique->IsValid() ? technique : nullptr;
    m_hCameraDir = PathDrawVariable(fx, "CameraDir");
    m_hCameraPos = PathDrawVariable(fx, "CameraPos");
    m_hCameraNear = PathDrawVariable(fx, "CameraNear");
    m_hNearPlanePixelSize = PathDrawVariable(fx, "NearPlanePixelSize");
    m_hBillboardScaleFactor = PathDrawVariable(fx, "BillboardScaleFactor");
    m_hColorArray = PathDrawVariable(fx, "ColorArray");
    m_hPathWidth = PathDrawVariable(fx, "PathWidth");
    m_hInstancingArray = PathDrawVariable(fx, "InstancingArray");
}

void dtrPathDraw::SetParams(const mgColor* colors, u32 colorCount, f32 pathWidth)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (engine)
    {
        const mmMatrix44& inverseView = engine->GetInvViewMatrix();
        const mmMatrix44& projection = engine->GetProjMatrix();
        P3f direction(0, 0, 1);
        // The view looks along +z in its own space; the inverse view turns that axis into the
        // world direction.
        mmMatrix44::TransformNormal(direction, inverseView, P3f(0, 0, 1));
        PathDrawVector(m_hCameraDir, direction);
        // Elements 12 to 14 of the inverse view are its translation, the camera's world position.
        PathDrawVector(m_hCameraPos, P3f(inverseView.m[12], inverseView.m[13], inverseView.m[14]));
        // A perspective projection takes w from the view depth; its near distance is where the
        // depth maps to 0. An orthographic one has none.
        const bool perspective = projection.m[11] != 0.0f && projection.m[10] != 0.0f;
        // Depth is z * m[10] + m[14] before the divide, which is 0 at z = -m[14] / m[10]. For near
        // 1 and far 100, m[10] is about 1.0101 and m[14] about -1.0101, giving 1.
        PathDrawScalar(m_hCameraNear, perspective ? -projection.m[14] / projection.m[10] : 0.0f);
        // The near plane's height in world units over the viewport's height in pixels.
        mmMatrix44 inverseProjection;
        f32 pixel = 0.0f;
        const f32 height = engine->GetViewport().m_fHeight;
        // A projection that cannot be inverted or a viewport without height leaves the pixel size
        // at 0, which also avoids a division by zero.
        if (inverseProjection.Invert(projection) && height > 0.0f)
        {
            P4f low, high;
            // The two points are the middle of the bottom and top edges of the near plane, at clip
            // y -1 and 1. An orthographic view 8 units high on 64 pixels gives 8 / 64 = 0.125
            // units a pixel.
            mmMatrix44::TransformCoord(low, inverseProjection, P4f(0.0f, -1.0f, 0.0f, 1.0f));
            mmMatrix44::TransformCoord(high, inverseProjection, P4f(0.0f, 1.0f, 0.0f, 1.0f));
            P3f a, b;
            mmMatrix44::TransformPoint(a, inverseView, P3f(low.x, low.y, low.z));
            mmMatrix44::TransformPoint(b, inverseView, P3f(high.x, high.y, high.z));
            pixel = (b - a).Length() * 1.0f / height;
        }
        PathDrawScalar(m_hNearPlanePixelSize, pixel);
    }
    PathDrawScalar(m_hBillboardScaleFactor, s_fBillboardScaleFactor);
    PathDrawScalar(m_hPathWidth, pathWidth);
    // The whole table is uploaded each time: entries past colorCount stay zero, and colours past
    // the capacity are dropped.
    f32 table[dtrPathRenderer::s_uColorCapacity * 4] = {};
    for (u32 i = 0; i < std::min(colorCount, dtrPathRenderer::s_uColorCapacity); ++i)
    {
        table[i * 4 + 0] = colors[i].r / 255.0f;
        table[i * 4 + 1] = colors[i].g / 255.0f;
        table[i * 4 + 2] = colors[i].b / 255.0f;
        table[i * 4 + 3] = colors[i].a / 255.0f;
    }
    if (ID3DX11EffectVectorVariable* vector = m_hColorArray ? m_hColorArray->AsVector() : nullptr)
        vector->SetFloatVectorArray(table, 0, dtrPathRenderer::s_uColorCapacity);
}

void dtrPathDraw::Draw(const dtrPathInstance* instances, u32 count, const mgColor* colors, u32 colorCount,
                       f32 pathWidth)
{
    if (!IsReady() || !instances || count == 0)
        return;
    m_Context.m_spShader = m_spShader;
    m_Context.m_pTechnique = m_hTechnique;
    m_Context.m_pMatrixArray = m_hInstancingArray;
    // Forgets the effect and technique remembered from the previous Draw, so this one starts
    // afresh.
    m_Context.m_spLastEffect.reset();
    m_Context.m_pLastTechnique = nullptr;
    // The parameters have to be set before the first Flush, since one set applies to every batch
    // of this call.
    SetParams(colors, colorCount, pathWidth);
    m_pInstanceBuffer->Clear();
    m_pInstancer->Apply(m_Context, 0, m_spQuad->GetVertexDeclaration());
    for (u32 i = 0; i < count; ++i)
    {
        std::memcpy(m_pInstanceBuffer->GetCurrent(), &instances[i], dtrPathInstanceData::k_PathStride);
        if (m_pInstanceBuffer->Advance())
            m_pInstancer->Flush(*m_pInstanceBuffer, m_Context);
    }
    // Sends the last, partly filled batch. With batches of 500, 1200 records make two flushes in
    // the loop and one of 200 here.
    if (m_pInstanceBuffer->GetCount() > 0)
        m_pInstancer->Flush(*m_pInstanceBuffer, m_Context);
    m_pInstancer->End(m_Context);
}
