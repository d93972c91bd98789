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
const char* const k_Point = "Data/Gfx/Particles/Textures/point.png";
const char* const k_Square = "Data/Gfx/Particles/Textures/square.png";
const char* const k_Tiles[4] = {
    "Data/Gfx/Particles/Textures/tile_red.png", "Data/Gfx/Particles/Textures/tile_green.png",
    "Data/Gfx/Particles/Textures/tile_blue.png", "Data/Gfx/Particles/Textures/tile_yellow.png"};
const P3f k_Eye(psParticleShotScene::k_EyeX, 0.f, 0.f);

// A spray of no spread along direction: every particle leaves with that velocity.
void Aim(psEmitter& emitter, const P3f& direction)
{
    emitter.SetEmissionType(psEEmissionType_SPRAY);
    psEmissionSpray& spray = static_cast<psEmissionSpray&>(*emitter.GetEmission());
    spray.SetDirection(direction);
    spray.SetAngle(0.f);
}
} // namespace

psParticleShotScene::psParticleShotScene() = default;

psParticleShotScene::~psParticleShotScene()
{
    m_pRing.Reset();
    m_vInstances.clear();
    if (m_pManager)
    {
        m_pManager->Exit();
        m_pManager.Reset();
    }
}

P3f psParticleShotScene::CellCentre(u32 cell)
{
    const f32 column = (f32)(cell % k_Columns), row = (f32)(cell / k_Columns);
    return P3f(-6.f + 4.f * column, 4.f - 4.f * row, 0.f);
}

psEmitterPtr psParticleShotScene::AddEmitter(const psSystemPtr& system, u32 count, f32 life, const char* texture,
                                             f32 size)
{
    psEmitterPtr emitter(OX_NEW(0) psEmitter(system.Get(), psEType_GPU_STATIC_PARTICLES));
    emitter->SetName("e0");
    emitter->SetMaterial(psMaterialDesc());
    emitter->SetSystemLifeTime(life);
    emitter->SetParticleCount(count);
    emitter->SetEvenBirths(true);
    emitter->SetTexture(0, oxString(texture));
    emitter->SetGravity(P3f(0.f, 0.f, 0.f));
    emitter->SetWind(P3f(0.f, 0.f, 0.f));
    emitter->SetMinParticleSize(size);
    emitter->SetMaxParticleSize(size);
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
    m_vInstances.push_back(instance);
    return instance;
}

psSystemInstancePtr psParticleShotScene::PlaceParticles(const psSystemPtr& system, u32 cell,
                                                        const oxVector<P3f>& offsets)
{
    const P3f centre = CellCentre(cell) + k_Eye;
    psSystemInstancePtr instance = Place(system, centre, true);
    instance->ReserveParticles("e0", (u32)offsets.size());
    for (const P3f& offset : offsets)
        instance->AddParticle("e0", centre + offset);
    return instance;
}

psEmitterPtr psParticleShotScene::Throw(psSystemPtr& system, f32 size)
{
    system = psSystemPtr(OX_NEW(0) psSystem());
    psEmitterPtr emitter = AddEmitter(system, 0, k_ThrowLife, k_Square, size);
    Aim(*emitter, P3f(0.f, k_ThrowSpeed, 0.f));
    return emitter;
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
    const auto at = [](u32 cell, f32 dx, f32 dy, f32 dz) { return CellCentre(cell) + k_Eye + P3f(dx, dy, dz); };

    // The fountain: a narrow spray thrown up at 4 units a second, falling back under gravity.
    psSystemPtr fountain(OX_NEW(0) psSystem());
    psEmitterPtr jet = AddEmitter(fountain, 48, 1.f, k_Point, 0.25f);
    jet->SetEmissionType(psEEmissionType_SPRAY);
    psEmissionSpray& spray = static_cast<psEmissionSpray&>(*jet->GetEmission());
    spray.SetDirection(P3f(0.f, 4.f, 0.f));
    spray.SetAngle(0.3f);
    jet->SetGravity(P3f(0.f, -6.f, 0.f));
    Place(fountain, at(k_Fountain, 0.f, -1.75f, 0.f), false);

    // The smoke column: large grey particles rising with the wind.
    psSystemPtr smoke(OX_NEW(0) psSystem());
    psEmitterPtr puff = AddEmitter(smoke, 16, 2.f, k_Point, 0.75f);
    puff->SetWind(P3f(0.f, 1.5f, 0.f));
    puff->SetGradient3(oxVector<u32>(psEmitter::k_GradientSamples, 0xFF808080u));
    puff->SetBlendingRatio(0.5f);
    Place(smoke, at(k_Smoke, 0.f, -1.5f, -1.f), false);

    // The ring: twelve particles placed by handle around the cell's centre.
    psSystemPtr ring(OX_NEW(0) psSystem());
    AddEmitter(ring, 0, 1.f, k_Point, 0.5f);
    oxVector<P3f> circle;
    for (u32 i = 0; i < k_RingParticles; ++i)
    {
        const f32 angle = 6.2831853f * (f32)i / (f32)k_RingParticles;
        circle.push_back(P3f(k_RingRadius * std::cos(angle), k_RingRadius * std::sin(angle), 0.f));
    }
    m_pRing = PlaceParticles(ring, k_Ring, circle);

    // Rotation: a square of side 2 turned by pi / 4.
    psSystemPtr turned(OX_NEW(0) psSystem());
    AddEmitter(turned, 0, 1.f, k_Square, 2.f)->SetRotationX(0.7853982f);
    PlaceParticles(turned, k_Rotation, {P3f(0.f, 0.f, 0.f)});

    // Shape type: an oriented square of side 2 facing (1, 0, 1).
    psSystemPtr facing(OX_NEW(0) psSystem());
    AddEmitter(facing, 0, 1.f, k_Square, 2.f)->SetShapeType(psEShapeType_ORIENTED_BILLBOARD);
    psSystemInstancePtr faced = PlaceParticles(facing, k_Oriented, {P3f(0.f, 0.f, 0.f)});
    if (faced->GetEmitterInstances().empty() ||
        faced->GetEmitterInstances()[0]->GetKind() != psEmitterInstance::k_KindOrientable)
        return false;
    static_cast<psOrientableEmitterInstance&>(*faced->GetEmitterInstances()[0])
        .SetParticleDirection(0, P3f(1.f, 0.f, 1.f));

    // Random size: three squares of side 1.2, each shrunk by up to 80 % by its own draw.
    psSystemPtr sized(OX_NEW(0) psSystem());
    AddEmitter(sized, 0, 1.f, k_Square, 1.2f)->SetRandomSize(0.8f);
    PlaceParticles(sized, k_RandomSize, {P3f(-k_Spread, 0.f, 0.f), P3f(0.f, 0.f, 0.f), P3f(k_Spread, 0.f, 0.f)});

    // Random speed: three squares thrown up alike (one instance each, so of one age), each
    // slowed by up to 90 % by its own draw.
    psSystemPtr sped;
    Throw(sped, 0.5f)->SetRandomSpeed(0.9f);
    for (f32 dx : {-k_Spread, 0.f, k_Spread})
        PlaceParticles(sped, k_RandomSpeed, {P3f(dx, k_ThrowStart, 0.f)});

    // Slowdown: a square thrown up whose speed falls linearly to 0 over its life.
    psSystemPtr slowed;
    Throw(slowed, 0.5f)->SetVelocitySlowdown(1.f);
    PlaceParticles(slowed, k_Slowdown, {P3f(0.f, k_ThrowStart, 0.f)});

    // Death: two dying squares of life 2 at a clock of 1.25, the left born at 0, the right one
    // life before (its first life is over).
    for (u32 side = 0; side < 2; ++side)
    {
        psSystemPtr dying(OX_NEW(0) psSystem());
        psEmitterPtr emitter = AddEmitter(dying, 0, 2.f, k_Square, 1.f);
        emitter->SetNoPrewarm(side == 0);
        emitter->SetDeath(true);
        PlaceParticles(dying, k_Death, {P3f(side == 0 ? -1.f : 1.f, 0.f, 0.f)});
    }

    // Infinite projection: a square placed at the cell's place near the world's origin is
    // drawn beside the camera, in its cell.
    psSystemPtr far(OX_NEW(0) psSystem());
    AddEmitter(far, 0, 1.f, k_Square, 1.f)->SetInfiniteProjection(1.f);
    psSystemInstancePtr distant = Place(far, CellCentre(k_Infinite), true);
    distant->ReserveParticles("e0", 1);
    distant->AddParticle("e0", CellCentre(k_Infinite));

    // The cone: axis y, half angle 0.5; squares leaving along the axis, 0.25 off it and across it.
    const f32 offAxis[3] = {0.f, 0.25f, 1.5707963f};
    for (u32 i = 0; i < 3; ++i)
    {
        psSystemPtr cone(OX_NEW(0) psSystem());
        psEmitterPtr emitter = AddEmitter(cone, 0, 1.f, k_Square, 1.f);
        Aim(*emitter, P3f(0.001f * std::sin(offAxis[i]), 0.001f * std::cos(offAxis[i]), 0.f));
        psMaterialDesc desc = emitter->GetMaterialDesc();
        desc.m_vVolumeDepthXYZRatio = P4f(0.f, 1.f, 0.f, std::cos(0.5f));
        emitter->SetMaterial(desc);
        PlaceParticles(cone, k_Cone, {P3f(-1.3f + 1.3f * (f32)i, 0.f, 0.f)});
    }

    // The atlas: four tiles of 8 pixels, red, green, blue and yellow, played over a life of 2;
    // four squares of one instance, born half a unit apart.
    psSystemPtr atlas(OX_NEW(0) psSystem());
    psEmitterPtr tiles = AddEmitter(atlas, 0, k_AtlasLife, k_Tiles[0], 0.8f);
    for (u32 i = 1; i < 4; ++i)
        tiles->SetTexture(i, oxString(k_Tiles[i]));
    tiles->SetTileSize(8);
    tiles->SetTileCount(4);
    PlaceParticles(atlas, k_Atlas,
                   {P3f(-1.5f, 0.f, 0.f), P3f(-0.5f, 0.f, 0.f), P3f(0.5f, 0.f, 0.f), P3f(1.5f, 0.f, 0.f)});

    // The manager re-emits what changed since the systems were made.
    m_pManager->Update(0.f);
    return true;
}

void psParticleShotScene::Render()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || !m_pManager)
        return;
    mmMatrix44 ortho, view;
    ortho.SetOrthoRH(4.f * (f32)k_Columns, 4.f * (f32)k_Rows, -50.f, 50.f);
    view.SetTranslationMatrix(-k_Eye);
    engine->SetViewMatrix(view);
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
    if (!mgScreenShooter::SaveBackBuffer(fileName, (s32)pathType))
    {
        OX_ERROR("GRAPH3D", "psParticleShot: the frame could not be written to %s", fileName.c_str());
        return false;
    }
    return true;
}
