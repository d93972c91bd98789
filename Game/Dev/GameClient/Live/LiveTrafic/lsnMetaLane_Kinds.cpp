// The ski, conveyor and pedestrian lanes.
#include <cmath>
#include <string>

#include "lbLiveLinks.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnBindingMeta.h"
#include "lsnFactory.h"
#include "lsnLaneCamera.h"
#include "lsnMetaBehaviour_C.h"
#include "lsnMetaBehaviour_G.h"
#include "lsnMetaBehaviour_P.h"
#include "lsnMetaBehaviour_S.h"
#include "lsnMetaLane.h"
#include "lsnTraficSampler.h"
#include "lsnTraficSampling.h"
#include "oxLog.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "strTrackManager.h"
#include "strTrackParams.h"

namespace
{
// Decides how many skiers, groomers, cabins or pedestrians a lane holds, creates them and empties
// the lane again as the camera's flags change. Fill takes a count from GetCapacity, then for each
// slot SpawnBehaviour gets an actor through Spawn_Sampling, which hands a filter to the live
// factory, and wraps it in the kind's behaviour; those that accept their distance are added.
// m_bShown keeps the visibility seen by the last switch, so Update fills or clears only on a
// change. The constructors start it at the current visibility, so a lane made while shown is not
// filled by its first Update and needs its own call to Fill.
constexpr const char* kKindLaneModule = "LIVE";
// One skier, cabin or pedestrian slot per this many metres.
constexpr f32 kKindLaneSpacing = 20.0f;
constexpr f32 kGroomerSpacing = 1000.0f;

// "VehicleVisible" or "PedestrianVisible" of the current camera's live data.
bool KindLaneCameraShows(bool vehicles)
{
    const lbLiveCameraData* camera = lsnLaneCamera::s_Read();
    // Without a camera both flags read as hidden, so lanes that follow the switch are emptied at
    // their next Update.
    if (!camera)
        return false;
    return vehicles ? camera->m_LiveData.m_bVehicleVisible : camera->m_LiveData.m_bPedestrianVisible;
}

// Without the generator the draw is 0, which puts every randomly placed mobile at the lane start.
f32 KindLaneDraw() { return lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance()->RandomFloat(1.0f) : 0.0f; }

lsnActorPtr KindLaneSpawn(const oxString& filter, lsnEActorClass actorClass)
{
    // An empty filter, such as a sample without a pedestrian query, ends here with no actor and
    // never reaches the factory.
    if (filter.IsEmpty() || !lsnFactory::s_HasInstance())
        return lsnActorPtr();
    lsnActorPtr actor = lsnFactory::s_GetInstance()->AcquireOrSpawnByName(filter.c_str(), actorClass);
    if (actor)
        actor->SetVisible(true);
    return actor;
}

// Truncated, so a partial stretch gives no slot: 59 m gives 2, and 19 m gives none.
u32 KindLaneSlots(f32 length) { return length > 0.0f ? (u32)(length / kKindLaneSpacing) : 0u; }
} // namespace

// --- ski lanes

lsnMetaLane_S::lsnMetaLane_S()
{
    m_eBehaviour = stETrafficBehaviour_SKI;
    m_bShown = lsnMetaLane_S::IsVisible();
}

bool lsnMetaLane_S::IsVisible() const { return KindLaneCameraShows(m_bGroomer); }

u32 lsnMetaLane_S::GetCapacity() const
{
    const f32 length = GetLength();
    // Rounded up, unlike the skiers' slots, so even a short lane gets one groomer: 300 m gives 1,
    // 1200 m gives 2.
    if (m_bGroomer)
        return length > 0.0f ? (u32)std::ceil(length / kGroomerSpacing) : 0u;
    return KindLaneSlots(length);
}

void lsnMetaLane_S::Update(const cglTimeDesc& time)
{
    // Groomers skip the switch, so hiding vehicles leaves them on the lane, and m_bShown keeps its
    // last value while the mode lasts.
    if (!m_bGroomer)
    {
        const bool now = IsVisible();
        if (!m_bShown && now)
            Fill();
        else if (m_bShown && !now)
            ClearBehaviours();
        m_bShown = now;
    }
    SortBehavioursAscending();
    lsnMetaLane::Update(time);
}

void lsnMetaLane_S::Fill()
{
    const u32 n = GetCapacity();
    const f32 length = GetLength();
    // The groomers' rounded-up capacity is 1 even on a lane of half a metre, so the count alone
    // would not stop the loop here.
    if (length < 1.0f)
        return;
    for (u32 i = 0; i < n; ++i)
    {
        const lsnMetaBehaviourPtr b = SpawnBehaviour();
        // The distances come in no order; Update sorts the list before the pass.
        const f32 d = KindLaneDraw() * length;
        if (b && b->PlaceAt(d))
            AddBehaviour(b);
    }
}

lsnActorPtr lsnMetaLane_S::Spawn_Sampling()
{
    // The binding is only reported when missing; the filter below does not depend on it.
    OX_ASSERT_TEXT(m_pBinding != nullptr, kKindLaneModule, "m_pBinding", "lsnMetaLane_S::Spawn_Sampling::NULL Binding");
    return KindLaneSpawn(oxString(m_bGroomer ? "/type==groomer" : "/type==skier,surfer"), GetActorClass());
}

lsnMetaBehaviourPtr lsnMetaLane_S::SpawnBehaviour()
{
    const lsnActorPtr actor = Spawn_Sampling();
    if (!actor)
        return lsnMetaBehaviourPtr();
    const lsnMetaBehaviourPtr b =
        m_bGroomer ? lsnMetaBehaviour_G::s_Create(actor, this) : lsnMetaBehaviour_S::s_Create(actor, this);
    actor->SetVisible(true);
    return b;
}

void lsnMetaLane_S::SetGroomer(bool groomer)
{
    if (groomer == m_bGroomer)
        return;
    // The old mobiles go before the mode changes, and Fill comes last because the capacity, the
    // filter and the behaviour class all read m_bGroomer. On a 1500 m lane the capacity goes from
    // 75 skiers to 2 groomers.
    ClearBehaviours();
    m_bGroomer = groomer;
    Fill();
}

void lsnMetaLane_S::ComputeSlope()
{
    const smtMetaJunction* start = m_pMetaTrack ? m_pMetaTrack->GetEnd(0) : nullptr;
    const smtMetaJunction* end = m_pMetaTrack ? m_pMetaTrack->GetEnd(1) : nullptr;
    if (!start || !end)
    {
        m_bUphill = false;
        return;
    }
    P3f low;
    P3f high;
    start->GetPosition(low);
    end->GetPosition(high);
    // Level ends count as not uphill. The lane's own direction is not consulted, so a lane running
    // against its metatrack gets the same answer.
    m_bUphill = low.z < high.z;
}

// --- conveyor lanes

lsnMetaLane_C::lsnMetaLane_C()
{
    m_eBehaviour = stETrafficBehaviour_CONVEYOR;
    m_bShown = lsnMetaLane_C::IsVisible();
}

// Cabins are spawned as vehicles but follow the pedestrian flag.
bool lsnMetaLane_C::IsVisible() const { return KindLaneCameraShows(false); }

u32 lsnMetaLane_C::GetCapacity() const { return KindLaneSlots(GetLength()); }

void lsnMetaLane_C::Update(const cglTimeDesc& time)
{
    const bool now = IsVisible();
    if (!m_bShown && now)
        Fill();
    else if (m_bShown && !now)
        ClearBehaviours();
    m_bShown = now;
    lsnMetaLane::Update(time);
}

void lsnMetaLane_C::Fill()
{
    const u32 n = GetCapacity();
    const f32 length = GetLength();
    if (length < 1.0f)
        return;
    for (u32 i = 0; i < n; ++i)
    {
        const lsnMetaBehaviourPtr b = SpawnBehaviour();
        // Starts at 0 and stops one step short of the end: 65 m gives 3 cabins at 0, about 21.7
        // and 43.3. With n at 0 the loop never reaches the division.
        if (b && b->PlaceAt(length * (f32)i / (f32)n))
            AddBehaviour(b);
    }
}

lsnActorPtr lsnMetaLane_C::Spawn_Sampling()
{
    OX_ASSERT_TEXT(m_pBinding != nullptr, kKindLaneModule, "m_pBinding", "m_pBinding");
    const smtMetaLane* metaLane = GetMetaLane();
    const strTrackParams* params = metaLane ? metaLane->GetParams() : nullptr;
    // The list must not be empty before the draw, since the drawn number indexes it.
    if (!params || params->GetVehicleParams().empty() || !lmdLiveRandom::s_HasInstance())
        return lsnActorPtr();
    const u32 pick = lmdLiveRandom::s_GetInstance()->RandomInt((u32)params->GetVehicleParams().size());
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    const char* name =
        tracks ? tracks->GetVehicleTypeName((u32)params->GetVehicleParams()[pick].m_iVehicleType) : nullptr;
    if (!name || !*name)
        return lsnActorPtr();
    oxString filter("/type==");
    filter += name;
    return KindLaneSpawn(filter, lsnEActorClass_VEHICLE);
}

lsnMetaBehaviourPtr lsnMetaLane_C::SpawnBehaviour()
{
    const lsnActorPtr actor = Spawn_Sampling();
    if (!actor)
        return lsnMetaBehaviourPtr();
    const lsnMetaBehaviourPtr b = lsnMetaBehaviour_C::s_Create(actor, this);
    actor->SetVisible(true);
    return b;
}

// --- pedestrian lanes

lsnMetaLane_P::lsnMetaLane_P()
{
    m_eBehaviour = stETrafficBehaviour_PEDESTRIAN;
    m_bShown = lsnMetaLane_P::IsVisible();
}

bool lsnMetaLane_P::IsVisible() const { return KindLaneCameraShows(false); }

u32 lsnMetaLane_P::GetCapacity() const
{
    const boost::shared_ptr<lsnTraficSampling> sampling = m_pBinding ? m_pBinding->GetSampler() : nullptr;
    const lsnTraficSampler* sampler = lsnTraficSampler::s_HasInstance() ? lsnTraficSampler::s_GetInstance() : nullptr;
    if (!sampling || !sampler)
        return 0;
    const f32 x = sampling->GetPopulatedTotal() * sampling->GetShare(stETrafficBehaviour_PEDESTRIAN) *
                  sampler->GetSampling(stETrafficBehaviour_PEDESTRIAN);
    // Rounded up, so any positive share gives at least one pedestrian: 50 x 0.3 x 0.5 = 7.5 gives
    // 8.
    return x > 0.0f ? (u32)std::ceil(x) : 0u;
}

void lsnMetaLane_P::Update(const cglTimeDesc& time)
{
    const bool now = IsVisible();
    if (m_bShown && !now)
        ClearBehaviours();
    else if (!m_bShown && now)
        Fill();
    m_bShown = now;
    SortBehavioursAscending();
    // A hidden lane skips the base pass altogether, so its spawn timer stands still too; the ski
    // and conveyor lanes run theirs even when hidden.
    if (now)
        lsnMetaLane::Update(time);
}

void lsnMetaLane_P::Fill()
{
    const u32 n = GetCapacity();
    const f32 length = GetLength();
    // The capacity here does not depend on the length, so this test is what keeps pedestrians off
    // a lane too short to hold them.
    if (length < 1.0f)
        return;
    for (u32 i = 0; i < n; ++i)
    {
        const lsnMetaBehaviourPtr b = SpawnBehaviour();
        const f32 d = KindLaneDraw() * length;
        if (b && b->PlaceAt(d))
            AddBehaviour(b);
    }
}

lsnActorPtr lsnMetaLane_P::Spawn_Sampling()
{
    OX_ASSERT_TEXT(m_pBinding != nullptr, kKindLaneModule, "m_pBinding", "lsnMetaLane_P::Spawn_Sampling::NULL Binding");
    // Unlike on the ski lanes, a missing binding ends the spawn, because the sampler is read from
    // it.
    if (!m_pBinding)
        return lsnActorPtr();
    const boost::shared_ptr<lsnTraficSampling> sampling = m_pBinding->GetSampler();
    const lsnTraficSample* sample = sampling ? sampling->PickSampleByCitizenShare() : nullptr;
    if (!sample || !sample->m_pReferenceSample)
        return lsnActorPtr();
    const oxFixedString& query = sample->m_pReferenceSample->m_afsQueries[stETrafficBehaviour_PEDESTRIAN];
    return KindLaneSpawn(oxString(query.c_str()), lsnEActorClass_PEDESTRIAN);
}

lsnMetaBehaviourPtr lsnMetaLane_P::SpawnBehaviour()
{
    const lsnActorPtr actor = Spawn_Sampling();
    if (!actor)
        return lsnMetaBehaviourPtr();
    const lsnMetaBehaviourPtr b = lsnMetaBehaviour_P::s_Create(actor, this);
    actor->SetVisible(true);
    return b;
}

void lsnMetaLane_P::AttachBehaviour(const lsnMetaBehaviourPtr& behaviour)
{
    // The pending sign is used once: it is reset after the copy, so a later attach keeps the
    // current sign unless a new one was set. Other behaviour classes go straight to the base step.
    if (auto* walker = dynamic_cast<lsnMetaBehaviour_P*>(behaviour.get()))
        if (walker->m_fPendingWalkSign != lsnMetaBehaviour_P::s_fNoPendingSign)
        {
            walker->m_fWalkSign = walker->m_fPendingWalkSign;
            walker->m_fPendingWalkSign = lsnMetaBehaviour_P::s_fNoPendingSign;
        }
    lsnMetaLane::AttachBehaviour(behaviour);
}
