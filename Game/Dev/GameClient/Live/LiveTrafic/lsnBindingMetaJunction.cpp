/*
 * Drives a junction with two sets of lanes. Adopted metatracks, which had no binding, get lanes of
 * their own that are updated here directly; the vehicle lanes arriving from bound roads are shared
 * with those roads and handed to a gate. Extraction sorts each metatrack by the kind of its
 * binding and then chooses the gate, so the roads must be bound before it runs. Release also stops
 * the roads' lanes, whereas the destructor only forgets those bindings.
 */
#include "lsnBindingMetaJunction.h"

#include "ceEntity.h"
#include "cglTimeDesc.h"
#include "lsnLaneCamera.h"
#include "oxLog.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stCoTransportLine.h"
#include "stConnectorBase.h"

namespace
{
// Whether the line owning an unbound metatrack lets a junction adopt it: a line too short to
// carry its own traffic binding is driven by its junction.
bool lsnMayAdopt(const smtMetaTrack* metaTrack)
{
    // Each link from owner to entity to transport line may be missing, and a missing one refuses
    // the adoption.
    const stConnectorBase* owner = metaTrack->GetOwner();
    ceEntity* entity = owner ? owner->GetEntity() : nullptr;
    auto* line =
        entity ? dynamic_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE)) : nullptr;
    return line && line->IsTooShort();
}
} // namespace

lsnBindingMetaJunction::~lsnBindingMetaJunction()
{
    ReleaseOverflows();
    ReleaseLanesAndGate();
    m_vTrackBindings.clear();
}

void lsnBindingMetaJunction::ReleaseOverflows()
{
    for (lsnTrackOverflow* overflow : m_vTrackOverflow)
    {
        // The link goes first, while the overflow still holds the metatrack, so that lookups no
        // longer lead to this binding.
        UnlinkMetaTrack(overflow->m_pMetaTrack);
        for (lsnMetaLanePtr& lane : overflow->m_vLanes)
        {
            if (lane)
                lane->ClearBehaviours();
            lane.reset();
        }
        delete overflow;
    }
    m_vTrackOverflow.clear();
}

void lsnBindingMetaJunction::ReleaseLanesAndGate()
{
    for (lsnMetaLanePtr& lane : m_vLanes)
    {
        // These lanes may also sit in a road binding's list, so dropping the reference alone would
        // not empty them.
        if (lane)
            lane->ClearBehaviours();
        lane.reset();
    }
    m_vLanes.clear();
    if (m_pGate)
    {
        m_pGate->Clear();
        delete m_pGate;
        m_pGate = nullptr;
    }
}

void lsnBindingMetaJunction::Release()
{
    ReleaseOverflows();
    // The track bindings are held as raw pointers, not owned: their lanes are stopped and the
    // bindings themselves are left alive.
    for (lsnBindingMeta* binding : m_vTrackBindings)
        if (binding)
            binding->StopLanes();
    m_vTrackBindings.clear();
    ReleaseLanesAndGate();
}

bool lsnBindingMetaJunction::ExtractLanes(ceEntity* entity, stConnectorBase* connector)
{
    OX_ASSERT_TEXT(NULL != entity, "LIVE", "( NULL != _pEntity )",
                   "lsnBindingMetaJunction::ExtractLanes : NULL pointer.");
    OX_ASSERT_TEXT(NULL != connector, "LIVE", "( NULL != _pConnector )",
                   "lsnBindingMetaJunction::ExtractLanes : NULL pointer.");
    m_vTrackBindings.clear();
    if (!connector)
        return false;
    const oxVector<smtMetaJunction*>& rvMetaJunctions = connector->GetMetaJunctions();
    OX_ASSERT_TEXT(rvMetaJunctions.size() == 1, "LIVE", "rvMetaJunctions.size() == 1",
                   "lsnBindingMetaJunction Should have one and only one smtMetaJunction!");
    const smtMetaJunction* junction = rvMetaJunctions.empty() ? nullptr : rvMetaJunctions[0];
    if (!junction || junction->GetLanes().empty())
        return false;
    bool merged = false;
    bool adopted = false;
    for (smtMetaTrack* metaTrack : junction->GetLanes())
    {
        if (!metaTrack)
            continue;
        lsnBindingMeta* binding = s_GetBinding(metaTrack);
        if (!binding)
        {
            // A single unbound metatrack that may not be adopted ends the extraction with false.
            if (!lsnMayAdopt(metaTrack))
                return false;
            auto* overflow = new lsnTrackOverflow();
            overflow->m_pMetaTrack = metaTrack;
            // Linked at once, so if the same metatrack comes up again it is found bound to this
            // junction and is not adopted twice.
            LinkMetaTrack(metaTrack);
            // Lanes are appended in index order because AddBehaviour uses a behaviour's lane
            // number as the position in this list.
            for (u32 index = 0; index < metaTrack->GetLaneCount(); ++index)
                if (lsnMetaLanePtr lane = lsnMetaLane::s_Create(metaTrack, index, this))
                {
                    lane->SetMayPass(true);
                    overflow->m_vLanes.push_back(lane);
                }
            m_vTrackOverflow.push_back(overflow);
            adopted = true;
        }
        else if (binding->GetKind() == 1)
        {
            // Takes only the vehicle lanes that arrive here. On a road with one such lane each
            // way, one is taken and the one leaving is not.
            for (const lsnMetaLanePtr& lane : binding->m_vLanes)
                if (lane && lane->GetBehaviourType() == stETrafficBehaviour_VEHICLE && lane->GetEndNode() == junction)
                    m_vLanes.push_back(lane);
            m_vTrackBindings.push_back(binding);
        }
        else if (binding->GetKind() == 2 && binding != this)
        {
            // The lanes of another junction are moved, not shared: its list is emptied so that its
            // gate no longer receives them.
            for (const lsnMetaLanePtr& lane : binding->m_vLanes)
                m_vLanes.push_back(lane);
            binding->m_vLanes.clear();
            merged = true;
        }
    }
    // No gate is made when there is no arriving lane or when a metatrack was adopted, and an
    // existing gate is kept.
    if (!m_vLanes.empty() && !adopted && !m_pGate)
    {
        // Two metatracks without a merge get the free gate, and their lanes are opened for good
        // here. Three metatracks, or two with a merged junction, get the cycle gate, and no lane
        // is opened at this point.
        if (!merged && junction->GetLanes().size() < 3)
        {
            m_pGate = new lsnJunctionGateFree();
            for (const lsnMetaLanePtr& lane : m_vLanes)
                lane->SetMayPass(true);
        }
        else
            m_pGate = new lsnJunctionGateCycle(0);
    }
    return true;
}

void lsnBindingMetaJunction::Update(const cglTimeDesc& time)
{
    if (!IsEnabled())
        return;
    // Lives until the method returns, so it covers both the adopted lanes and the gate's update.
    const lsnLaneCamera::FrameScope camera;
    for (lsnTrackOverflow* overflow : m_vTrackOverflow)
        for (const lsnMetaLanePtr& lane : overflow->m_vLanes)
            if (lane)
                lane->Update(time);
    if (m_pGate)
        m_pGate->Update(m_vLanes, time);
}

void lsnBindingMetaJunction::StopLanes()
{
    // Replaces the base version, which would clear the shared lanes in m_vLanes; only the adopted
    // lanes are emptied.
    for (lsnTrackOverflow* overflow : m_vTrackOverflow)
        for (const lsnMetaLanePtr& lane : overflow->m_vLanes)
            if (lane)
                lane->ClearBehaviours();
}

void lsnBindingMetaJunction::AddBehaviour(const lsnMetaBehaviourPtr& behaviour)
{
    OX_ASSERT_TEXT(!m_vTrackOverflow.empty(), "LIVE", "m_pTrackOverflow",
                   "[lsnBindingMetaJunction::AddBehaviour] No valid Track");
    // A negative lane number is dropped here, before the cast to unsigned would turn it into a
    // huge index.
    if (!behaviour || behaviour->m_oPosition.m_iLane < 0)
        return;
    for (lsnTrackOverflow* overflow : m_vTrackOverflow)
        if (overflow->m_pMetaTrack == behaviour->m_oPosition.m_pMetaTrack)
        {
            const u32 index = (u32)behaviour->m_oPosition.m_iLane;
            // A lane number past the list is dropped silently: with two lanes, 0 and 1 are
            // attached and 2 is not.
            if (index < overflow->m_vLanes.size() && overflow->m_vLanes[index])
                overflow->m_vLanes[index]->AttachBehaviour(behaviour);
            return;
        }
}
