/*
 * Renders into the faces of small cube maps: shared helpers make a target, set up the camera and
 * loop over the faces, and the blur drives them with its own effect. BlurIfDirty finds the source
 * by name, copies it into the first work cube, then bounces between the two work cubes, one
 * rotation axis per pass. Each pass hands ggRenderCubeFaces a callback that writes its effect
 * values just before the geometry is drawn. Init has to run before a blur, and again after
 * ReleaseTargets.
 */
#include "ggCubeMapBlur.h"

#include <cmath>

#include "CubeMapUtils.h"
#include "CubeTexture.h"
#include "DeviceContext.h"
#include "Effect.h"
#include "EffectFactory.h"
#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mgViewport.h"
#include "mmMatrix44.h"
#include "oxMem.h"

using namespace WrapperDx11;

namespace
{
constexpr f32 kBlurPi = 3.14159265f;

EffectPtr LoadEffect(const char* path)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    EffectFactory* factory = engine ? engine->GetEffectFactory() : nullptr;
    return factory ? factory->Create(oxString(path), ShaderDx11::shdFXMacroPtr()) : EffectPtr();
}

void Rotation(mmMatrix44& out, u32 axis, f32 angle)
{
    if (axis == 0)
        out.SetRotationX(angle);
    else if (axis == 1)
        out.SetRotationY(angle);
    else
        out.SetRotation(angle);
}
} // namespace

const char* const ggCubeMapBlur::s_EffectPath = "Data/Shader/CubemapBlur.fx";

void ggCubeMapGeometry::Draw(Effect& effect) const
{
    DeviceContext* device = mgDevCtx();
    if (!device || !m_pVertices || !m_pIndices)
        return;
    device->SetVertexBuffer(0, *m_pVertices, 0);
    device->SetIndexBuffer(*m_pIndices, 0);
    const u32 passes = effect.Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass, m_pDeclaration.Get());
        device->SetPrimitiveTopology(4);
        device->DrawIndexed(m_pIndices->GetCount(), 0, 0);
    }
    effect.SetCurrentPass(-1);
}

boost::shared_ptr<CubeTexture> ggMakeCubeTarget()
{
    if (!mgEngineDx::s_GetInstance())
        return boost::shared_ptr<CubeTexture>();
    // The deleter pairs OX_DELETE with OX_NEW, so the cube goes back the way it was allocated,
    // also when Create fails below and the pointer is dropped.
    boost::shared_ptr<CubeTexture> cube(OX_NEW(25) CubeTexture(), [](CubeTexture* p) { OX_DELETE(p); });
    if (!cube->Create(ggCubeMapBlur::k_FaceSize, 1, DXGI_FORMAT_R8G8B8A8_UNORM, TextureUsage_RENDERTARGET))
        return boost::shared_ptr<CubeTexture>();
    return cube;
}

// A square view of 90 degrees covers exactly one cube face, so the six faces together take in
// every direction without gap or overlap.
void ggSetCubeProjection(mgCamera& camera) { camera.SetProjection(kBlurPi / 2.0f, 1.0f, 0.01f, 100.0f); }

void ggRenderCubeFaces(Effect& effect, CubeTexture& target, mgCamera& camera, const ggCubeMapGeometry& geometry,
                       const std::function<void(u32 face)>& set)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* device = mgDevCtx();
    if (!engine || !device)
        return;
    mmMatrix44 identity;
    identity.SetIdentity();
    engine->SetWorldMatrix(identity);
    device->ApplyRenderStates();
    // The cube written now may have been the texture read by the pass before. Direct3D 11 does not
    // let a resource be bound for reading and writing at once, so the pixel shader's inputs are
    // dropped first.
    device->ClearPSResources();
    // Held by value, because activating the face camera replaces the engine's view and projection
    // before they are put back at the end.
    const mmMatrix44 view = engine->GetViewMatrix();
    const mmMatrix44 projection = engine->GetProjMatrix();
    mgViewport viewport;
    device->GetViewport(viewport);
    device->PushRenderTarget();
    const f32 size = (f32)ggCubeMapBlur::k_FaceSize;
    for (u32 face = 0; face < CubeMapUtils::k_FaceCount; ++face)
    {
        ID3D11RenderTargetView* rtv = target.GetFaceRenderTargetView(face);
        if (!rtv)
            continue;
        device->SetRenderTarget(rtv, nullptr);
        device->SetViewport(mgViewport(0.0f, 0.0f, size, size, 0.0f, 1.0f));
        CubeMapUtils::SetupCameraForFace(camera, face);
        camera.Activate();
        // Leaves the loop, not the function, so the render target, viewport and matrices are still
        // restored below.
        if (effect.SetTechnique("t0") != S_OK)
            break;
        effect.SetMatrix("WorldViewProj", engine->GetWorldViewProjMatrix().m);
        effect.SetVector("DirectionScale", CubeMapUtils::GetDirectionScale(face));
        set(face);
        geometry.Draw(effect);
    }
    device->PopRenderTarget();
    device->SetViewport(viewport);
    engine->SetViewMatrix(view);
    engine->SetProjMatrix(projection);
    device->ClearPSResources();
    device->ApplyRenderStates();
}

ggCubeMapBlur::ggCubeMapBlur() { ggSetCubeProjection(m_Camera); }

ggCubeMapBlur::~ggCubeMapBlur() = default;

bool ggCubeMapBlur::Init(ggCubeMapGeometry* geometry)
{
    m_pGeometry = geometry;
    bool ok = true;
    for (boost::shared_ptr<CubeTexture>& work : m_apWork)
        if (!work)
        {
            work = ggMakeCubeTarget();
            ok = ok && work;
        }
    // Set even when no cube was missing, so each Init leads to a new blur with the effect loaded
    // here.
    m_bDirty = true;
    ggSetCubeProjection(m_Camera);
    m_pEffect = LoadEffect(s_EffectPath);
    if (m_pEffect)
        m_pEffect->SetTechnique("t0");
    return ok && m_pEffect;
}

// GetResult is empty from here until Init, and BlurIfDirty returns false meanwhile without
// clearing the dirty flag.
void ggCubeMapBlur::ReleaseTargets()
{
    for (boost::shared_ptr<CubeTexture>& work : m_apWork)
        work.reset();
}

void ggCubeMapBlur::SetSource(const oxString& name)
{
    if (name == m_strSource)
        return;
    m_strSource = name;
    m_bDirty = true;
}

void ggCubeMapBlur::SetSize(f32 degrees)
{
    if (degrees == m_fSize)
        return;
    m_fSize = degrees;
    m_bDirty = true;
}

void ggCubeMapBlur::SetPasses(s32 count)
{
    if (count == m_iPasses)
        return;
    m_iPasses = count;
    m_bDirty = true;
}

bool ggCubeMapBlur::BlurIfDirty()
{
    if (!m_bDirty || m_strSource.IsEmpty() || !m_pGeometry || !m_pEffect || !m_apWork[0] || !m_apWork[1])
        return false;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    boost::shared_ptr<CubeTexture> source = textures ? textures->GetCubeTexture(m_strSource) : nullptr;
    // Tried again at the next update; the previous result stays meanwhile.
    if (!source || !source->GetResource())
        return false;
    m_bDirty = false;
    // Degrees to radians: the default size 6 becomes about 0.105, and the nine samples then span
    // -24 to 24 degrees.
    const f32 a = m_fSize * kBlurPi / 180.0f;
    // With angle 0 all nine rotations are the same, so the source is only resampled to the work
    // cube's size. A pass count of 0 or less stops here and still has a result.
    Pass(source, m_apWork[0], 0.0f, 0);
    for (s32 i = 0; i < m_iPasses; ++i)
    {
        Pass(m_apWork[0], m_apWork[1], a, 0);
        Pass(m_apWork[1], m_apWork[0], a, 1);
        Pass(m_apWork[0], m_apWork[1], a, 2);
        // The three axis passes end in the second cube; swapping the pointers puts the result in
        // the first, where the next round and GetResult read it. Two rounds make 1 + 2 * 3 = 7
        // passes.
        std::swap(m_apWork[0], m_apWork[1]);
    }
    return true;
}

void ggCubeMapBlur::Pass(const boost::shared_ptr<CubeTexture>& source, const boost::shared_ptr<CubeTexture>& target,
                         f32 angle, u32 axis)
{
    if (!source || !target || !m_pEffect || !m_pGeometry)
        return;
    mmMatrix44 rotations[9];
    // Adding 4 maps -4..4 to the indices 0..8, so entry 4 is the unrotated centre sample.
    for (s32 k = -4; k <= 4; ++k)
        Rotation(rotations[k + 4], axis, (f32)k * angle);
    Effect& effect = *m_pEffect;
    ggRenderCubeFaces(effect, *target, m_Camera, *m_pGeometry, [&](u32) {
        effect.SetMatrixArray("Rot", rotations, 9);
        effect.SetTexture("CubeTex", source);
        effect.SetFloat("HighLuminanceFactor", m_fHighLuminance);
        // Counted in the callback, so a face skipped for want of a render target view does not add
        // to the total.
        ++m_uFacesRendered;
    });
}
