#include "psParticleShotScene.h"

#include <cmath>

#include "DeviceContext.h"
#include "mgEngineDx.h"
#include "mgScreenShooter.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxRandom.h"
#include "psEmissionSpray.h"

namespace
{
const char* const k_Texture = "Data/Gfx/Particles/Textures/point.png";
} // namespace

psParticleShotScene::psParticleShotScene() = default;

psParticleShotScene::~psParticleShotScene()
{
    m_pFountain.Reset();
    m_pSmoke.Reset();
    m_pRing.Reset();
    if (m_pManager)
    {
        m_pManager->Exit();
        m_pManager.Reset();
    }
}

psEmitterPtr psParticleShotScene::AddEmitter(const psSystemPtr& system, u32 count, f32 life)
{
    psEmitterPtr emitter(OX_NEW(0) psEmitter(system.Get(), psEType_GPU_STATIC_PARTICLES));
    emitter->SetName("e0");
    emitter->SetMaterial(psMaterialDesc());
    emitter->SetSystemLifeTime(life);
    emitter->SetParticleCount(count);
    emitter->SetEvenBirths(true);
    emitter->SetTexture(0, oxString(k_Texture));
    system->AddEmitter(emitter);
    return emitter;
}

psSystemInstancePtr psParticleShotScene::Place(const psSystemPtr& system, const P3f& at, bool editable)
{
    psSystemInstancePtr instance(OX_NEW(0) psSystemInstance(system, editable));
    mmTransform transform;
    transform.SetIdentity();
    transform.m_Position = at;
    instance->SetTransform(transform);
    m_pManager->RegisterSystemInstance(instance.Get());
    return instance;
}

bool psParticleShotScene::Build()
{
    if (!mgEngineDx::s_GetInstance())
        return false;
    oxSeededRandom::s_GetGlobal().SetSeed(117);
    m_pManager = oxRefPtr<psManager>(OX_NEW(0) psManager());
    if (psManager::ms_pInstance != m_pManager.Get())
        return false;
    m_pManager->Init();

    // The fountain: a narrow spray thrown up at 4 units a second, falling back under gravity.
    psSystemPtr fountain(OX_NEW(0) psSystem());
    psEmitterPtr jet = AddEmitter(fountain, 48, 1.f);
    jet->SetEmissionType(psEEmissionType_SPRAY);
    psEmissionSpray& spray = static_cast<psEmissionSpray&>(*jet->GetEmission());
    spray.SetDirection(P3f(0.f, 4.f, 0.f));
    spray.SetAngle(0.3f);
    jet->SetGravity(P3f(0.f, -6.f, 0.f));
    jet->SetWind(P3f(0.f, 0.f, 0.f));
    jet->SetMinParticleSize(0.25f);
    jet->SetMaxParticleSize(0.25f);
    m_pFountain = Place(fountain, P3f(-2.f, -2.5f, 0.f), false);

    // The smoke column: large grey particles rising with the wind.
    psSystemPtr smoke(OX_NEW(0) psSystem());
    psEmitterPtr puff = AddEmitter(smoke, 16, 2.f);
    puff->SetGravity(P3f(0.f, 0.f, 0.f));
    puff->SetWind(P3f(0.f, 1.5f, 0.f));
    puff->SetMinParticleSize(0.75f);
    puff->SetMaxParticleSize(0.75f);
    puff->SetGradient3(oxVector<u32>(psEmitter::k_GradientSamples, 0xFF808080u));
    puff->SetBlendingRatio(0.5f);
    m_pSmoke = Place(smoke, P3f(2.f, -2.5f, -1.f), false);

    // The ring: twelve particles placed by handle around the centre.
    psSystemPtr ring(OX_NEW(0) psSystem());
    psEmitterPtr bead = AddEmitter(ring, 0, 1.f);
    bead->SetGravity(P3f(0.f, 0.f, 0.f));
    bead->SetWind(P3f(0.f, 0.f, 0.f));
    bead->SetMinParticleSize(0.5f);
    bead->SetMaxParticleSize(0.5f);
    m_pRing = Place(ring, P3f(0.f, 1.f, 0.f), true);
    m_pRing->ReserveParticles("e0", k_RingParticles);
    for (u32 i = 0; i < k_RingParticles; ++i)
    {
        const f32 angle = 6.2831853f * (f32)i / (f32)k_RingParticles;
        m_pRing->AddParticle("e0", P3f(k_RingRadius * std::cos(angle), 1.f + k_RingRadius * std::sin(angle), 0.f));
    }
    // The manager re-emits what changed since the systems were made.
    m_pManager->Update(0.f);
    return true;
}

void psParticleShotScene::Render()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || !m_pManager)
        return;
    mmMatrix44 ortho;
    ortho.SetOrthoRH(8.f, 8.f, -50.f, 50.f);
    engine->SetViewMatrix(mmMatrix44(true));
    engine->SetProjMatrix(ortho);
    m_pManager->Update(k_Clock);
    m_pManager->GetRenderManager()->Render(psRenderManager::k_PassKindMain, nullptr);
}

bool psParticleShotScene::RenderAndSave(const oxString& fileName, u32 pathType)
{
    DeviceContext* device = mgDevCtx();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!device || !engine)
        return false;
    const f32 black[4] = {0.f, 0.f, 0.f, 1.f};
    device->Clear(black, 1.f, 0);
    Render();
    engine->ResolveBackBuffer();
    mgScreenShooter shooter(true);
    shooter.SetKeepAlpha(true);
    const bool saved = shooter.RequestShot(fileName, 0, 0, (s32)pathType) && shooter.FinishFrame();
    shooter.EndShot();
    if (!saved)
    {
        OX_ERROR("GRAPH3D", "psParticleShot: the frame could not be written to %s", fileName.c_str());
        return false;
    }
    return true;
}
