#include "lsnMetaBehaviour_Metro.h"

#include <string>

#include <boost/pointer_cast.hpp>

#include "dlActor.h"
#include "ggVehicle.h"
#include "lsnActor.h"
#include "lsnFactory.h"
#include "lsnPrototype.h"
#include "oxMem.h"
#include "strTrackManager.h"

namespace
{
constexpr u32 kMetroPool = 10;
} // namespace

lsnMetaBehaviourPtr lsnMetaBehaviour_Metro::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane, u32 carCount)
{
    lsnMetaBehaviourPtr held = s_CreateKind(OX_NEW(kMetroPool) lsnMetaBehaviour_Metro(), actor, lane);
    static_cast<lsnMetaBehaviour_Metro&>(*held).m_uCarCount = carCount;
    return held;
}

lsnMetaBehaviourPtr lsnMetaBehaviour_Metro::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane,
                                                     const lsnMetaBehaviour_MetroPtr& front)
{
    lsnMetaBehaviourPtr held = s_CreateKind(OX_NEW(kMetroPool) lsnMetaBehaviour_Metro(), actor, lane);
    auto car = boost::static_pointer_cast<lsnMetaBehaviour_Metro>(held);
    car->m_ptrFront = front;
    if (front)
        front->m_wpBack = car;
    return held;
}

void lsnMetaBehaviour_Metro::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    lsnMetaBehaviour::Init(actor, lane);
    const lsnPrototype* prototype = actor ? actor->GetPrototype().get() : nullptr;
    std::string type = "metro";
    std::string read;
    if (prototype && prototype->GetCastingValue("casting/type", read))
        type = read;
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    const u32 id = tracks ? tracks->GetVehicleTypeId(type.c_str(), true) : (u32)-1;
    m_iVehicleType = (s32)id;
    m_oPosition.m_uVehicleType = id;
    if (!actor || !actor->IsKindOf(lsnEActorClass_VEHICLE))
        return;
    if (const auto* vehicle = dynamic_cast<const lsnPrototype_Vehicle*>(prototype))
    {
        if (vehicle->m_fVelocity > 0.0f)
            m_fMaxSpeed = vehicle->m_fVelocity;
        if (vehicle->m_fAcceleration > 0.0f)
            m_fAcceleration = vehicle->m_fAcceleration;
        if (vehicle->m_fHalfLength > 0.0f)
        {
            m_fHalfLength = vehicle->m_fHalfLength;
            m_fHalfWidth = vehicle->m_fHalfWidth;
            m_fDistanceToCabin = vehicle->m_fDistanceToCabin;
        }
    }
    const dlActor* display = actor->GetDisplayObject();
    const sgNodePtr node =
        display && display->IsActorClass(dlActor::E_CLASS_VEHICLE) ? display->GetNodePtr() : sgNodePtr();
    if (node && node->IsClassCompatible(sgEObjectClassID_VEHICLE))
    {
        ggVehicle& vehicle = static_cast<ggVehicle&>(*node);
        vehicle.SetVehicleFlags((u8)(vehicle.GetVehicleFlags() | ggVehicle::k_FlagFarOverlay));
    }
}

lsnActorPtr lsnMetaBehaviour_Metro::SpawnTrailer()
{
    if (!m_ptrActor || !m_ptrActor->GetPrototype() || !lsnFactory::s_HasInstance())
        return lsnActorPtr();
    return lsnFactory::s_GetInstance()->AcquireOrSpawn(m_ptrActor->GetPrototype(), lsnEActorClass_VEHICLE);
}
