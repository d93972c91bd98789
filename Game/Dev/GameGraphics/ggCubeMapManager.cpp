/*
 * Runs four blurs and two blends over one shared cube geometry and hands the two blended cubes to
 * the shader settings. Each frame the member's PreRender calls Update, which blurs what is dirty,
 * marks the blends fed by it and renders both. Init makes the geometry first, because each blur
 * and blend is given it; a device reset repeats their Init calls with the geometry that is already
 * there.
 */
#include "ggCubeMapManager.h"

#include "CubeMapUtils.h"
#include "CubeTexture.h"
#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "ggCubeMapBlend.h"
#include "ggCubeMapBlur.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "mgEngineDx.h"
#include "oxMem.h"

// The pieces exist from construction on and Init only prepares them, so Shutdown can call them
// even if Init never ran.
ggCubeMapManager::ggCubeMapManager()
    : m_pGeometry(OX_NEW(25) ggCubeMapGeometry())
    , m_pAmbientBlend(OX_NEW(25) ggCubeMapBlend())
    , m_pTreesBlend(OX_NEW(25) ggCubeMapBlend())
{
    for (oxRefPtr<ggCubeMapBlur>& blur : m_apBlurs)
        blur = oxRefPtr<ggCubeMapBlur>(OX_NEW(25) ggCubeMapBlur());
}

ggCubeMapManager::~ggCubeMapManager()
{
    // Comes first because it calls into the blurs and blends; these then go before the geometry
    // they were given.
    Shutdown();
    for (oxRefPtr<ggCubeMapBlur>& blur : m_apBlurs)
        blur = nullptr;
    OX_DELETE(m_pAmbientBlend);
    OX_DELETE(m_pTreesBlend);
    m_pGeometry->m_pIndices.reset();
    m_pGeometry->m_pVertices.reset();
    m_pGeometry->m_pDeclaration = nullptr;
    OX_DELETE(m_pGeometry);
}

bool ggCubeMapManager::Init()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return false;
    bool ok = CubeMapUtils::CreateCubeGeometry(m_pGeometry->m_pDeclaration, m_pGeometry->m_pVertices,
                                               m_pGeometry->m_pIndices);
    // Init stands to the left of && so that it still runs after an earlier piece failed; ok only
    // gathers the outcome.
    for (oxRefPtr<ggCubeMapBlur>& blur : m_apBlurs)
        ok = blur->Init(m_pGeometry) && ok;
    ok = m_pAmbientBlend->Init(m_pGeometry) && ok;
    ok = m_pTreesBlend->Init(m_pGeometry) && ok;
    // A second Init must not attach the handler twice. The handlers capture this, so Shutdown has
    // to disconnect them before the manager goes.
    if (!m_LostDevice.connected())
        m_LostDevice = engine->ConnectOnLostDevice([this]() { OnLostDevice(); });
    if (!m_ResetDevice.connected())
        m_ResetDevice = engine->ConnectOnResetDevice([this]() { OnResetDevice(); });
    return ok;
}

void ggCubeMapManager::Shutdown()
{
    m_LostDevice.disconnect();
    m_ResetDevice.disconnect();
    OnLostDevice();
}

void ggCubeMapManager::OnLostDevice()
{
    for (oxRefPtr<ggCubeMapBlur>& blur : m_apBlurs)
        blur->ReleaseTargets();
    m_pAmbientBlend->ReleaseTarget();
    m_pTreesBlend->ReleaseTarget();
}

void ggCubeMapManager::OnResetDevice()
{
    m_pAmbientBlend->MarkDirty();
    m_pTreesBlend->MarkDirty();
    for (oxRefPtr<ggCubeMapBlur>& blur : m_apBlurs)
        blur->Init(m_pGeometry);
    m_pAmbientBlend->Init(m_pGeometry);
    m_pTreesBlend->Init(m_pGeometry);
}

ggCubeMapBlur& ggCubeMapManager::GetBlur(ggECubeBlur which) const
{
    // A value out of range is clamped to the last blur: 4 gives index 3, the next trees.
    return *m_apBlurs[which < ggECubeBlur_COUNT ? which : ggECubeBlur_COUNT - 1];
}

void ggCubeMapManager::Update()
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    if (flags && !flags->Get(ggERenderFlag_RenderCubeMap))
        return;
    // All four blurs run before either blend, since each blend reads two of the results.
    bool blurred[ggECubeBlur_COUNT] = {};
    for (u32 i = 0; i < ggECubeBlur_COUNT; ++i)
        blurred[i] = m_apBlurs[i]->BlurIfDirty();
    // A blur draws into the cube a blend reads: that blend shows something new.
    if (blurred[ggECubeBlur_CURRENT_AMBIENT] || blurred[ggECubeBlur_NEXT_AMBIENT])
        m_pAmbientBlend->MarkDirty();
    if (blurred[ggECubeBlur_CURRENT_TREES] || blurred[ggECubeBlur_NEXT_TREES])
        m_pTreesBlend->MarkDirty();
    m_pAmbientBlend->SetSources(m_apBlurs[ggECubeBlur_CURRENT_AMBIENT]->GetResult(),
                                m_apBlurs[ggECubeBlur_NEXT_AMBIENT]->GetResult());
    m_pAmbientBlend->Render();
    m_pTreesBlend->SetSources(m_apBlurs[ggECubeBlur_CURRENT_TREES]->GetResult(),
                              m_apBlurs[ggECubeBlur_NEXT_TREES]->GetResult());
    m_pTreesBlend->Render();
}

ggMemberPtr ggCubeMapMember::s_Make() { return ggMemberPtr(OX_NEW(25) ggCubeMapMember()); }

ggCubeMapMember::ggCubeMapMember() : m_pManager(OX_NEW(25) ggCubeMapManager()) {}

void ggCubeMapMember::Init(ggManager& root)
{
    m_pSettings = root.GetShaderSettings();
    m_pManager->Init();
}

void ggCubeMapMember::PreRender()
{
    m_pManager->Update();
    // There are no settings before Init or after Exit; the cubes are still updated then, but
    // handed to nobody.
    if (!m_pSettings)
        return;
    // Filled again every frame, so both come back after a lost device emptied them.
    if (const auto& ambient = m_pManager->GetAmbientBlend().GetResult())
        m_pSettings->m_pDiffuseCube = ambient;
    // A null result leaves the cube set earlier in place.
    if (const auto& trees = m_pManager->GetTreesBlend().GetResult())
        m_pSettings->m_pAmbientTreesCube = trees;
}

void ggCubeMapMember::Exit()
{
    m_pManager->Shutdown();
    m_pSettings = nullptr;
}
