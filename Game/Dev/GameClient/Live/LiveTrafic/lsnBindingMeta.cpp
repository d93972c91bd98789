/*
 * Keeps one map from metatrack to binding for the whole process, and in each binding a list of the
 * metatracks it holds. Linking and unlinking change both together, so a metatrack has at most one
 * binding and a dying binding can find its own entries. StopLanes and FindLane work on the lane
 * list; the other virtual methods are neutral defaults for derived bindings.
 */
#include "lsnBindingMeta.h"

#include <algorithm>
#include <unordered_map>

namespace
{
std::unordered_map<const smtMetaTrack*, lsnBindingMeta*>& Links()
{
    static std::unordered_map<const smtMetaTrack*, lsnBindingMeta*> s_Links;
    return s_Links;
}
} // namespace

lsnBindingMeta::~lsnBindingMeta()
{
    for (lsnMetaLanePtr& lane : m_vLanes)
        lane.reset();
    m_vLanes.clear();
    // Walks a copy, because UnlinkMetaTrack erases from the member list during the loop.
    const oxVector<smtMetaTrack*> linked = m_vLinkedTracks;
    for (smtMetaTrack* metaTrack : linked)
        UnlinkMetaTrack(metaTrack);
}

void lsnBindingMeta::Release() {}

bool lsnBindingMeta::ExtractLanes(ceEntity*, stConnectorBase*) { return false; }

void lsnBindingMeta::Update(const cglTimeDesc&) {}

void lsnBindingMeta::StartLanes() {}

void lsnBindingMeta::StopLanes()
{
    for (const lsnMetaLanePtr& lane : m_vLanes)
        if (lane)
            lane->ClearBehaviours();
}

void lsnBindingMeta::ClearLinks() {}

s32 lsnBindingMeta::GetKind() const { return 0; }

void lsnBindingMeta::AddBehaviour(const lsnMetaBehaviourPtr&) {}

boost::shared_ptr<lsnTraficSampling> lsnBindingMeta::GetSampler() const
{
    return boost::shared_ptr<lsnTraficSampling>();
}

bool lsnBindingMeta::IsSampled(const oxString&) const { return true; }

smtSpawnRequest* lsnBindingMeta::PickPassage(const lsnMetaLane*) { return nullptr; }

lsnMetaLanePtr lsnBindingMeta::FindLane(const smtMetaTrack* metaTrack, u32 laneIndex) const
{
    for (const lsnMetaLanePtr& lane : m_vLanes)
        if (lane && lane->GetMetaTrack() == metaTrack && lane->GetLaneIndex() == laneIndex)
            return lane;
    return lsnMetaLanePtr();
}

void lsnBindingMeta::LinkMetaTrack(smtMetaTrack* metaTrack)
{
    if (!metaTrack)
        return;
    // For an unknown metatrack the lookup inserts a null entry, which is filled below.
    lsnBindingMeta*& linked = Links()[metaTrack];
    if (linked == this)
        return;
    if (linked)
    {
        // The former holder's list must lose the metatrack too, or it would disagree with the map.
        oxVector<smtMetaTrack*>& other = linked->m_vLinkedTracks;
        other.erase(std::remove(other.begin(), other.end(), metaTrack), other.end());
    }
    linked = this;
    m_vLinkedTracks.push_back(metaTrack);
}

void lsnBindingMeta::UnlinkMetaTrack(smtMetaTrack* metaTrack)
{
    const auto found = Links().find(metaTrack);
    // A metatrack since linked to another binding keeps that link.
    if (found == Links().end() || found->second != this)
        return;
    Links().erase(found);
    m_vLinkedTracks.erase(std::remove(m_vLinkedTracks.begin(), m_vLinkedTracks.end(), metaTrack),
                          m_vLinkedTracks.end());
}

lsnBindingMeta* lsnBindingMeta::s_GetBinding(const smtMetaTrack* metaTrack)
{
    if (!metaTrack)
        return nullptr;
    const auto found = Links().find(metaTrack);
    return found != Links().end() ? found->second : nullptr;
}
