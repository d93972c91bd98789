/*
 * Keeps vehicles running along a line by stepping through ready, binding and running stages, at
 * most one step per frame and with waits in between. Binding computes a route info for each
 * segment and binds its roads; running then hands vehicles near the end of their track on to the
 * next one and puts a new vehicle on a segment that has none. The stages share the route infos,
 * indexed by segment, and one timer. OnCreate has to come first because it makes the behaviour
 * list, which holds weak pointers and so never keeps a vehicle alive.
 */
#include "lmcCoTransportRoute.h"

#include <algorithm>

#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "cmNameRegistry.h"
#include "lsnBehaviour.h"
#include "lsnCoContext.h"
#include "lsnPathInfo.h"
#include "lsnTrackAttachement.h"
#include "lsnTraficController.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stCoPath.h"
#include "stConnectorBase.h"
#include "stPath.h"
#include "strTrackBase.h"

namespace
{
const char* const kRouteComponentModule = "LIVE";

// A node's metatrack carries traffic on one of its lanes.
bool UsableByTraffic(const stPathNode2& node)
{
    const smtMetaTrack* track = node.m_pMetaTrack;
    if (!track)
        return false;
    for (u32 i = 0; i < track->GetLaneCount(); ++i)
        if (track->GetLane(i)->IsTrafficEnabled())
            return true;
    return false;
}

// The way a behaviour of the route info follows: its vehicle, its path and the attached tracks
// along it in order.
std::shared_ptr<lsnPathInfo> PathInfoOf(const stRouteInfo& info)
{
    strTrackSlotParams params;
    params.m_sVehicle = info.m_sVehicle.c_str();
    params.m_spPath = info.m_spPath;
    std::shared_ptr<lsnPathInfo> out = lsnPathInfo::s_Create(params);
    std::vector<strTrackBase*> tracks;
    // Only neighbouring repeats are merged: nodes on tracks A, A, B, A give A, B, A. Nodes without
    // an attachment are passed over.
    for (const stPathNode2& node : info.GetNodes())
        if (lsnTrackAttachement* attachement = lsnTrackAttachement::s_FindOnMetaTrack(node.m_pMetaTrack))
            if (tracks.empty() || tracks.back() != attachement->GetTrack())
                tracks.push_back(attachement->GetTrack());
    out->SetTracks(tracks);
    return out;
}

// The attachment of the first track of the path that traffic may use and that has one.
lsnTrackAttachement* FirstAttachement(const stRouteInfo& info, stPathNode2* at = nullptr)
{
    for (const stPathNode2& node : info.GetNodes())
        if (UsableByTraffic(node))
            if (lsnTrackAttachement* attachement = lsnTrackAttachement::s_FindOnMetaTrack(node.m_pMetaTrack))
            {
                if (at)
                    *at = node;
                return attachement;
            }
    return nullptr;
}
} // namespace

lmcCoTransportRoute::lmcCoTransportRoute()
{
    // A component made outside its pool (a test's) stays unbound instead of asserting.
    const cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance();
    if (registry && registry->Find(oxFixedString("LMCCOTRANSPORTROUTE")))
        BindPool("LMCCOTRANSPORTROUTE");
}

lmcCoTransportRoute::~lmcCoTransportRoute() = default;

bool lmcCoTransportRoute::OnCreate(ceEntity*, ceEntityPrototype*)
{
    OX_ASSERT_TEXT(m_eStage == EStage_INSTANCE, kRouteComponentModule, "m_eStage == EStage_INSTANCE",
                   "[lmcCoTransportRoute] Corruption!");
    m_pBehaviours = std::make_unique<std::vector<BehaviourEntry>>();
    m_pBehaviours->reserve(4);
    m_vRouteInfos.reserve(20);
    m_fTimer = 0.0f;
    m_eStage = EStage_READY;
    return true;
}

bool lmcCoTransportRoute::OnDestroy()
{
    Release();
    OX_ASSERT_TEXT(m_eStage == EStage_READY, kRouteComponentModule, "m_eStage == EStage_READY",
                   "[lmcCoTransportRoute] Corruption!");
    m_pBehaviours.reset();
    m_vRouteInfos.clear();
    m_eStage = EStage_INSTANCE;
    return true;
}

void lmcCoTransportRoute::OnEnable(bool enable)
{
    // The timer is not reset here, so a component enabled again first waits out what is left of
    // it.
    if (!enable)
        Release();
    ceComponent::OnEnable(enable);
}

// Unwinds one stage per turn of the loop: running takes two turns, binding one, ready none. The
// route infos and the timer stay as they are, and clearing the list drops weak pointers without
// ending the vehicles.
void lmcCoTransportRoute::Release()
{
    while (m_eStage != EStage_READY)
    {
        switch (m_eStage)
        {
        case EStage_RUNNING:
            if (m_pBehaviours)
                m_pBehaviours->clear();
            m_eStage = EStage_BINDING;
            break;
        case EStage_BINDING:
            m_pRoute = nullptr;
            m_eStage = EStage_READY;
            break;
        default:
            OX_ERROR(kRouteComponentModule, "[lmcCoTransportRoute] Release : unhandled enumeration %d (0x%08x).",
                     (s32)m_eStage, (u32)m_eStage);
            // Without this the loop would never end on an unknown stage; the instance stage comes
            // through here too.
            m_eStage = EStage_READY;
            break;
        }
    }
}

stCoTransportRoute* lmcCoTransportRoute::FindRoute() const
{
    ceEntity* entity = GetEntity();
    ceComponent* component = entity ? entity->GetComponent(stCoTransportRoute::E_COMPONENT_TYPE) : nullptr;
    return dynamic_cast<stCoTransportRoute*>(component);
}

u32 lmcCoTransportRoute::CountSegments() const
{
    const stCoPath* paths = m_pRoute ? m_pRoute->GetPathComponent() : nullptr;
    return paths ? (u32)paths->GetPaths().size() : 0u;
}

void lmcCoTransportRoute::Update(const cglTimeDesc& time)
{
    // The line's waits and its look-ahead follow the city's game time, as the traffic it drives does.
    const f32 dt = time.m_fGameDeltaTime;
    if (m_fTimer > 0.0f)
    {
        // The step runs in the same frame in which the wait ends, and any overshoot is dropped:
        // 0.5 with frames of 0.2 gives 0.3, then 0.1, then the third frame sets 0 and goes on.
        m_fTimer -= dt;
        if (m_fTimer > 0.0f)
            return;
        m_fTimer = 0.0f;
    }
    switch (m_eStage)
    {
    case EStage_READY:
        if (IsEnabled())
            m_eStage = EStage_BINDING;
        else
            m_fTimer = s_fDisabledWait;
        break;
    case EStage_BINDING:
        Bind();
        break;
    case EStage_RUNNING:
        Run(dt);
        break;
    default:
        break;
    }
}

void lmcCoTransportRoute::Bind()
{
    m_pRoute = FindRoute();
    if (!m_pRoute)
    {
        OX_ERROR(kRouteComponentModule, "[lmcCoTransportRoute] Bind : unable to find compatible compoenent "
                                        "'sbEComponent_STCOTRANSPORTROUTE'.");
        // The stage stays at binding, so after the wait the lookup is tried again without passing
        // through ready.
        m_fTimer = s_fDisabledWait;
        return;
    }
    const u32 n = CountSegments();
    if (m_vRouteInfos.size() < n)
        m_vRouteInfos.resize(n);
    lsnTraficController* controller =
        lsnTraficController::s_HasInstance() ? lsnTraficController::s_GetInstance() : nullptr;
    for (u32 i = 0; i < n; ++i)
    {
        stRouteInfo& info = m_vRouteInfos[i];
        info.Reset();
        m_pRoute->ComputeRouteInfo(i, info);
        if (!info.HasPath())
            continue;
        // Binding goes on with the other segments and still ends in running; there, reaching the
        // invalid info makes the pass fail, release and wait 4 seconds before a fresh start.
        if (!info.IsValid())
        {
            OX_ERROR(kRouteComponentModule,
                     "[lmcCoTransportRoute] Bind : failed to compute a relevant/ valid route info.");
            continue;
        }
        const oxVector<stPathNode2>& nodes = info.GetNodes();
        if (nodes.empty())
        {
            OX_ERROR(kRouteComponentModule, "[lmcCoTransportRoute] Bind : empty path.");
            continue;
        }
        // From the last node back: each road bound until one cannot be, or has no attachment.
        for (size_t k = nodes.size(); k-- > 0;)
        {
            const stPathNode2& node = nodes[k];
            if (!node.m_pMetaTrack)
            {
                // A missing metatrack is accepted only on the last node; anywhere else the walk
                // stops.
                if (k + 1 == nodes.size())
                    continue;
                break;
            }
            if (!UsableByTraffic(node))
                continue;
            const stConnectorBase* owner = node.m_pMetaTrack->GetOwner();
            ceEntity* entity = owner ? owner->GetEntity() : nullptr;
            auto* context =
                entity ? dynamic_cast<lsnCoContext*>(entity->GetComponent(lsnCoContext::E_COMPONENT_TYPE)) : nullptr;
            // A refused bind or a missing context ends the walk for this segment; roads nearer the
            // start are not tried, and those bound already are left as they are.
            if (!context || !controller || !controller->TryBind(context, false))
                break;
            if (!lsnTrackAttachement::s_FindOnMetaTrack(node.m_pMetaTrack))
                break;
        }
    }
    m_pRoute = nullptr;
    m_eStage = EStage_RUNNING;
}

void lmcCoTransportRoute::Run(f32 dt)
{
    m_pRoute = FindRoute();
    // The list exists from OnCreate to OnDestroy; a stage set outside them runs nothing.
    if (!m_pRoute || !m_pBehaviours)
        return;
    const u32 n = CountSegments();
    if (m_vRouteInfos.size() < n)
        m_vRouteInfos.resize(n);
    if (n < 1)
    {
        m_fTimer = s_fRunningWait;
        return;
    }
    bool failed = false;
    // AttachRouteInfo can release the component, which empties the list and changes the stage, so
    // the stage is tested again before each segment.
    for (u32 i = 0; i < n && m_eStage == EStage_RUNNING; ++i)
    {
        if (!AdvanceSegment(i, dt))
        {
            failed = true;
            continue;
        }
        // A segment without a behaviour of its own gets one.
        const bool served = std::any_of(m_pBehaviours->begin(), m_pBehaviours->end(), [&](const BehaviourEntry& e) {
            const std::shared_ptr<lsnBehaviour> held = e.m_wpBehaviour.lock();
            const auto* vehicle = dynamic_cast<const lsnBehaviour_V*>(held.get());
            return vehicle && vehicle->m_iRouteInfo == (s32)i;
        });
        // If the only vehicle of segment 0 was just handed on to 1, segment 0 gets a new one in
        // this pass while 1 counts as served.
        if (!served)
            AttachRouteInfo(i);
    }
    if (failed)
    {
        Release();
        m_fTimer = s_fFailedWait;
    }
    else
        m_fTimer = s_fRunningWait;
}

bool lmcCoTransportRoute::AdvanceSegment(u32 segment, f32 dt)
{
    const stRouteInfo& info = m_vRouteInfos[segment];
    if (!info.IsValid())
        return false;
    std::vector<BehaviourEntry>& entries = *m_pBehaviours;
    for (size_t k = 0; k < entries.size();)
    {
        // Dead entries of every segment are erased here; the index stays put then, since the next
        // entry slides into its place.
        const std::shared_ptr<lsnBehaviour> held = entries[k].m_wpBehaviour.lock();
        if (!held)
        {
            entries.erase(entries.begin() + (std::ptrdiff_t)k);
            continue;
        }
        ++k;
        auto* vehicle = dynamic_cast<lsnBehaviour_V*>(held.get());
        // A vehicle handed on earlier in this pass is already waiting, so the next segment's turn
        // does not move it a second time.
        if (!vehicle || vehicle->m_iRouteInfo != (s32)segment || vehicle->IsWaiting())
            continue;
        const f32 step = vehicle->m_fSpeed * vehicle->m_fSpeedFactor * dt;
        const lsnTrackAttachement* current = vehicle->GetAttachementRaw();
        const strTrackBase* track = current ? current->GetTrack() : nullptr;
        const f32 length = track ? track->GetLength() : 0.0f;
        // The hand-over starts two vehicle lengths before the end: on a track of 100 with a
        // vehicle of 12 the limit is 76, so from distance 75 a step of 2 passes it and a step of 1
        // does not. Without a track the length is 0, so the hand-over is due at once.
        if (!(vehicle->m_fDistance + step > length - 2.0f * vehicle->m_fLength))
            continue;
        lsnBehaviour::AttachementPtr next;
        // False leaves the vehicle for the next pass; true with an empty pointer is taken as the
        // end of the segment.
        if (!vehicle->FindNextAttachement(next))
            continue;
        if (next)
            vehicle->SetNext(0, next);
        else if ((size_t)vehicle->m_iRouteInfo + 1 < m_vRouteInfos.size())
        {
            // The segment's end: on to the next segment's route and its first attached track.
            ++vehicle->m_iRouteInfo;
            // The size test above keeps this in range: with three route infos a vehicle goes from
            // 0 to 1 and from 1 to 2, while at 2 it gets an empty next attachment.
            const stRouteInfo& following = m_vRouteInfos[(size_t)vehicle->m_iRouteInfo];
            vehicle->SetPathInfo(PathInfoOf(following));
            lsnTrackAttachement* first = FirstAttachement(following);
            vehicle->SetNext(0, first ? first->GetThis() : lsnBehaviour::AttachementPtr());
        }
        else
            vehicle->SetNext(0, lsnBehaviour::AttachementPtr());
        vehicle->SetWaiting(true);
        vehicle->m_fWaitingTime = s_fHandOverWait;
    }
    return true;
}

void lmcCoTransportRoute::AttachRouteInfo(u32 segment)
{
    const stRouteInfo* info = segment < m_vRouteInfos.size() ? &m_vRouteInfos[segment] : nullptr;
    if (!info || !info->IsValid() || info->GetNodes().empty())
    {
        Release();
        return;
    }
    stPathNode2 node;
    lsnTrackAttachement* attachement = FirstAttachement(*info, &node);
    if (!attachement)
    {
        Release();
        return;
    }
    const std::shared_ptr<lsnBehaviour> behaviour = attachement->Resample(PathInfoOf(*info));
    // Nothing is released here; the segment stays unserved and the next pass tries again.
    if (!behaviour)
        return;
    // Run and AdvanceSegment compare this index with the segment; without it the vehicle could not
    // be matched to the segment it serves.
    if (auto* vehicle = dynamic_cast<lsnBehaviour_V*>(behaviour.get()))
        vehicle->m_iRouteInfo = (s32)segment;
    if (m_pBehaviours)
        m_pBehaviours->push_back({behaviour, node});
}
