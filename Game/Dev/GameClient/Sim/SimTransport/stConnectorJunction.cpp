/*
 * Joins the ends of several lines at one point through a central plug and the metajunction that
 * plug carries. Init builds that pair and Exit takes it apart, while attaching, detaching and
 * sorting only change the list of line ends gathered around it. Occupancy and crossing paths are
 * both read from the metatracks that the central metajunction lists as its lanes. Without that
 * metajunction, occupancy reads as empty and no paths are found. Loading takes the list of
 * attached plugs from the chunk only for version 0.
 */
#include "stConnectorJunction.h"

#include <algorithm>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stConnectorPlug.h"
#include "stMetaRelease.h"
#include "stPath.h"
#include "strTrackTypes.h"

namespace
{
const char* const kConnectorJunctionJunctionChannel = "SimTransport";
} // namespace

// Exit, not this body, deletes the central plug and its metajunction.
stConnectorJunction::~stConnectorJunction() { DeleteMetaObjects(); }

bool stConnectorJunction::Init(ceComponent* owner)
{
    if (!stConnectorBase::Init(owner))
        return false;
    m_pCentralPlug = new stConnectorPlug();
    m_pCentralPlug->SetOwner(this);
    // The metajunction is held twice, by the plug and by the connector's own list, so Exit has to
    // clear both.
    smtMetaJunction* junction = new smtMetaJunction();
    junction->Init(m_pCentralPlug, smtMetaJunction::E_AT_PLUG, this);
    m_pCentralPlug->SetMetaJunction(junction);
    AddMetaJunction(junction);
    return true;
}

bool stConnectorJunction::Exit()
{
    // The copy is taken because the member list is emptied below, before the owners of these plugs
    // are needed to find the lines' metatracks.
    const oxVector<stConnectorPlug*> attached = m_vpAttachedPlugs;
    DeleteMetaObjects();
    // Lines that outlive the junction must not name its freed connector.
    for (stConnectorPlug* plug : m_vpAttachedPlugs)
        if (plug && plug->GetLinkedConnector() == this)
            plug->SetLinkedConnector(nullptr);
    m_vpAttachedPlugs.clear();
    stConnectorGeneration::Touch();
    // A second Exit finds the pointer null and skips the teardown.
    if (m_pCentralPlug)
    {
        if (smtMetaJunction* junction = m_pCentralPlug->GetMetaJunction())
        {
            // The paths through the crossing let go of its centre: they run over the metatracks of
            // the lines that end here, which a reset of the junction gave ends of their own.
            oxVector<smtMetaTrack*> lines;
            for (stConnectorPlug* plug : attached)
                if (stConnectorBase* line = plug ? plug->GetOwner() : nullptr)
                    lines.insert(lines.end(), line->GetMetaTracks().begin(), line->GetMetaTracks().end());
            // This must come before the delete, while the metajunction can still be matched
            // against what refers to it.
            stMetaRelease::s_Release(oxVector<smtMetaJunction*>(1, junction), oxVector<smtMetaTrack*>(), lines);
            RemoveMetaJunction(junction);
            junction->ReleaseLanes();
            delete junction;
            m_pCentralPlug->SetMetaJunction(nullptr);
        }
        delete m_pCentralPlug;
        m_pCentralPlug = nullptr;
    }
    return true;
}

// Index 0 is the central plug and the attached ones follow from 1. With two attached, GetPlugCount
// gives 3, index 2 returns m_vpAttachedPlugs[1] and index 3 returns null.
stConnectorPlug* stConnectorJunction::GetPlug(u32 index) const
{
    if (index == 0)
        return m_pCentralPlug;
    return index - 1 < m_vpAttachedPlugs.size() ? m_vpAttachedPlugs[index - 1] : nullptr;
}

void stConnectorJunction::AttachPlugTo(stConnectorPlug* plug, stConnectorPlug* target)
{
    // A request aimed at a plug other than the central one is ignored.
    if (plug && target && target == m_pCentralPlug)
        AttachPlug(plug);
}

void stConnectorJunction::AttachPlug(stConnectorPlug* plug)
{
    if (!plug)
        return;
    if (m_pCentralPlug)
        plug->SetPosition(m_pCentralPlug->GetPosition());
    plug->SetLinkedConnector(this);
    // Attaching the same plug again refreshes its position and link but adds no second entry.
    if (!HasPlug(plug))
        m_vpAttachedPlugs.push_back(plug);
}

void stConnectorJunction::UnlinkPlug(stConnectorPlug* plug)
{
    if (plug)
        plug->SetLinkedPlug(nullptr);
}

void stConnectorJunction::DetachPlug(stConnectorPlug* plug)
{
    if (!plug)
        return;
    const s32 index = FindPlugIndex(plug);
    if (index >= 0)
        m_vpAttachedPlugs.erase(m_vpAttachedPlugs.begin() + index);
    // The link is cleared even when the plug was not in the list.
    plug->SetLinkedConnector(nullptr);
}

s32 stConnectorJunction::FindPlugIndex(const stConnectorPlug* plug) const
{
    for (u32 i = 0; i < m_vpAttachedPlugs.size(); ++i)
        if (m_vpAttachedPlugs[i] == plug)
            return (s32)i;
    return -1;
}

// Attached plugs take the whole central position, so their x and y snap to the centre along with
// the new height.
void stConnectorJunction::SetHeight(f32 z)
{
    if (!m_pCentralPlug)
        return;
    P3f position = m_pCentralPlug->GetPosition();
    position.z = z;
    m_pCentralPlug->SetPosition(position);
    for (stConnectorPlug* plug : m_vpAttachedPlugs)
        if (plug)
            plug->SetPosition(position);
}

void stConnectorJunction::SortPlugsByAngle()
{
    std::sort(m_vpAttachedPlugs.begin(), m_vpAttachedPlugs.end(),
              [](const stConnectorPlug* a, const stConnectorPlug* b) {
                  // Null entries sort to the end, and two nulls compare as equal, which keeps the
                  // ordering valid for std::sort.
                  return a && b ? stConnectorPlug::IsBeforeByAngle(a, b) : (a != nullptr && b == nullptr);
              });
    stConnectorGeneration::Touch();
}

f32 stConnectorJunction::GetMaxOccupancy(f32& jamRatio, u16 vehicleType)
{
    jamRatio = 1.0f;
    smtMetaJunction* centre = m_pCentralPlug ? m_pCentralPlug->GetMetaJunction() : nullptr;
    if (!centre)
        return 0.0f;
    return s_MostJammedLoad(centre->GetLanes(), jamRatio, vehicleType);
}

// Plain average over the metatracks at the centre, where GetMaxOccupancy goes by the most jammed
// one. Loads 0.5 and 0.9 with ratios 1.0 and 0.6 return 0.7 and set jamRatio to 0.8. Null tracks
// do not count towards the divisor; with no tracks the result is 0 and jamRatio stays 1.
f32 stConnectorJunction::GetOccupancy(f32& jamRatio, u16 vehicleType)
{
    jamRatio = 1.0f;
    smtMetaJunction* centre = m_pCentralPlug ? m_pCentralPlug->GetMetaJunction() : nullptr;
    if (!centre)
        return 0.0f;
    f32 loadSum = 0.0f;
    f32 ratioSum = 0.0f;
    u32 count = 0;
    for (smtMetaTrack* track : centre->GetLanes())
    {
        if (!track)
            continue;
        f32 ratio = 1.0f;
        loadSum += track->GetMaxLoadRatio(ratio, vehicleType);
        ratioSum += ratio;
        ++count;
    }
    if (count == 0)
        return 0.0f;
    jamRatio = ratioSum / (f32)count;
    return loadSum / (f32)count;
}

bool stConnectorJunction::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_JUNCTION_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR(kConnectorJunctionJunctionChannel, "Junction connector: damaged chunk, the junction is rebuilt");
        AskRebuild(save);
        return false;
    }
    const u16 version = tag.GetVersion();
    const bool loading = stream.IsLoading();
    if (!stConnectorBase::Serialize(stream, save))
        return false;
    // A connector loaded without Init has no central plug yet. Only the plug is made here, not its
    // metajunction.
    if (!m_pCentralPlug)
    {
        m_pCentralPlug = new stConnectorPlug();
        m_pCentralPlug->SetOwner(this);
    }
    if (!m_pCentralPlug->Serialize(stream, save))
    {
        OX_ERROR(kConnectorJunctionJunctionChannel,
                 "Junction connector: its central plug cannot be read, the junction is rebuilt");
        AskRebuild(save);
        return false;
    }
    // Saving ends here, so the attached list is never written. Only a version 0 chunk carries it,
    // and its bytes must then be read.
    if (!loading || version >= 1)
        return true;
    u32 count = 0;
    stream.SerializeU32(count);
    // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass the test. Checking first also keeps a damaged count from sizing the vector.
    if ((u64)count * 4u > stream.GetBytesLeft())
    {
        OX_ERROR(kConnectorJunctionJunctionChannel,
                 "Junction connector: %u attached plugs run past the end of the save", count);
        AskRebuild(save);
        return false;
    }
    // Full size is set first, so the slots handed to SerializePointer do not move during the loop.
    m_vpAttachedPlugs.assign(count, nullptr);
    for (u32 i = 0; i < count; ++i)
        save.SerializePointer(m_vpAttachedPlugs[i], strESaveTag_CONNECTORPLUG);
    stConnectorGeneration::Touch();
    return true;
}

namespace
{
bool CrossesAt(const stPath& path, const smtMetaJunction* junction)
{
    for (const stPathNode2& node : path.GetNodeList())
        if (node.m_pJunction == junction)
            return true;
    return false;
}
} // namespace

// Adds to whatever the list already holds. A path running over two of the tracks is found twice
// but appended once, and one that uses a track without a node at this centre is left out.
void stConnectorJunction::CollectCrossingPaths(oxVector<stPath*>& paths) const
{
    const smtMetaJunction* centre = m_pCentralPlug ? m_pCentralPlug->GetMetaJunction() : nullptr;
    if (!centre)
        return;
    for (const smtMetaTrack* track : centre->GetLanes())
        if (track)
            for (stPath* path : track->GetPaths())
                if (path && CrossesAt(*path, centre) && std::find(paths.begin(), paths.end(), path) == paths.end())
                    paths.push_back(path);
}

void stConnectorJunction::BreakCrossingPaths(oxVector<stPath*>& paths)
{
    smtMetaJunction* centre = m_pCentralPlug ? m_pCentralPlug->GetMetaJunction() : nullptr;
    if (!centre)
        return;
    // A separate list is used because CollectCrossingPaths skips paths already in the one it is
    // given; a path the caller had listed before would otherwise not be cut here.
    oxVector<stPath*> crossing;
    CollectCrossingPaths(crossing);
    // Clearing a path takes it off the track lists: walk copies.
    const oxVector<smtMetaTrack*> tracks = centre->GetLanes();
    for (stPath* path : crossing)
    {
        // The live traffic lets go of it as when a metatrack clears its paths.
        if (smtMetaTrack::PathForgetter* forgetter = smtMetaTrack::GetPathForgetter())
            forgetter->ForgetPath(path);
        // HasPath is asked afresh for each track, since an earlier Clear may already have taken
        // the path off it.
        for (smtMetaTrack* track : tracks)
            if (track && track->HasPath(path))
                path->Clear(track, false, false);
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
}
