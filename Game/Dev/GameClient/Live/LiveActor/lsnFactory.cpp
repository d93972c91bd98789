#include "lsnFactory.h"

#include "lsnActor.h"
#include "lsnActorAvatar.h"
#include "lsnActorParticleEmitter.h"
#include "lsnActorPawn.h"
#include "lsnActorPedestrian.h"
#include "lsnActorSaynete.h"
#include "lsnActorSoundEmitter.h"
#include "lsnActorStatic.h"
#include "lsnActorVehicle.h"
#include "lsnActorWayPoint.h"
#include "lsnDBPrototype.h"
#include "oxLog.h"

namespace
{
const char* const kFactoryChannel = "LIVE";

template <class A>
lsnActor* MakeActor()
{
    return new A();
}
} // namespace

lsnFactory::lsnFactory() = default;

lsnFactory::~lsnFactory() = default;

bool lsnFactory::Init()
{
    if (!clSimpleton::Init())
        return false;
    m_vCreators.assign((size_t)lsnEActorClass_COUNT, nullptr);
    m_vCreators[lsnEActorClass_STATIC] = &MakeActor<lsnActorStatic>;
    m_vCreators[lsnEActorClass_WAYPOINT] = &MakeActor<lsnActorWayPoint>;
    m_vCreators[lsnEActorClass_PAWN] = &MakeActor<lsnActorPawn>;
    m_vCreators[lsnEActorClass_VEHICLE] = &MakeActor<lsnActorVehicle>;
    m_vCreators[lsnEActorClass_PEDESTRIAN] = &MakeActor<lsnActorPedestrian>;
    m_vCreators[lsnEActorClass_SAYNETE] = &MakeActor<lsnActorSaynete>;
    m_vCreators[lsnEActorClass_AVATAR] = &MakeActor<lsnActorAvatar>;
    m_vCreators[lsnEActorClass_PARTICLEEMITTER] = &MakeActor<lsnActorParticleEmitter>;
    m_vCreators[lsnEActorClass_SOUNDEMITTER] = &MakeActor<lsnActorSoundEmitter>;
    return true;
}

bool lsnFactory::Destroy()
{
    m_vCreators.clear();
    return clSimpleton::Destroy();
}

lsnActor* lsnFactory::CreateActor(const char* name)
{
    lsnDBPrototype* database = lsnDBPrototype::s_HasInstance() ? lsnDBPrototype::s_GetInstance() : nullptr;
    if (!database || !database->IsLoaded())
    {
        OX_WARNING(kFactoryChannel, "[lsnFactory] CreateActor : no actor data base is loaded for '%s'.",
                   name ? name : "");
        return nullptr;
    }
    lsnPrototypePtr prototype = database->Resolve(name);
    if (!prototype)
    {
        OX_WARNING(kFactoryChannel, "[lsnFactory] CreateActor : no actor prototype matches '%s'.", name ? name : "");
        return nullptr;
    }
    return Spawn(prototype);
}

lsnActor* lsnFactory::Spawn(const lsnPrototypePtr& prototype)
{
    if (!prototype)
        return nullptr;
    const u32 actorClass = (u32)prototype->GetClass();
    if (actorClass == (u32)lsnEActorClass_UNDEFINED)
    {
        OX_ERROR(kFactoryChannel, "[lsnFactory] s_Spawn : (%u) Actor class is undefined.", 0u);
        return nullptr;
    }
    if (actorClass >= (u32)lsnEActorClass_COUNT)
    {
        OX_ERROR(kFactoryChannel, "[lsnFactory] s_Spawn : (%u) Actor class is invalid.", actorClass);
        return nullptr;
    }
    if (actorClass >= m_vCreators.size() || !m_vCreators[actorClass])
    {
        OX_ERROR(kFactoryChannel, "[lsnFactory] s_Spawn : (%u) Actor class is not supported.", actorClass);
        return nullptr;
    }
    lsnActor* actor = m_vCreators[actorClass]();
    actor->SetPrototype(prototype);
    if (!actor->Init() || !actor->Start())
    {
        DestroyActor(actor);
        actor = nullptr;
    }
    OX_ASSERT_TEXT(actor != nullptr, "Live", "pInstance", "lsnFactory::s_Spawn : Impossible d'instancier un acteur");
    return actor;
}

void lsnFactory::DestroyActor(lsnActor* actor)
{
    if (!actor)
        return;
    if (actor->GetInternalState() == clSimpleton::EState_STAGE2)
        actor->Shutdown();
    if (actor->GetInternalState() == clSimpleton::EState_STAGE1)
        actor->Destroy();
    delete actor;
}
