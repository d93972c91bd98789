/*
 * Runs the plugs, metajunctions and saved state of a connector that owns two end plugs and its
 * inner plugs, while attached plugs belong to other connectors. Merging hands the metatracks at an
 * end plug's metajunction to that of a joined plug, and splitting brings them back to a new one. A
 * pattern change therefore keeps a fixed order: the junctions at the ends let go, the line resets
 * and builds, and the junctions link again. Teardown takes the metatracks out of their
 * metajunctions before the base class deletes the meta objects.
 */
#include "stConnectorLine.h"

#include <algorithm>

#include "cbSave.h"
#include "ceComponent.h"
#include "cmNotification.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stLineBuildContext.h"
#include "stMetaRelease.h"
#include "stConnectorPlug.h"
#include "strTrackTypes.h"

namespace
{
const char* const kLineChannel = "SimTransport";

void RemoveFrom(oxVector<stConnectorPlug*>& list, stConnectorPlug* plug)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == plug)
        {
            list.erase(it);
            return;
        }
}

// A saved count of 4-byte pointers must fit in what the save still holds.
bool PointerCountFits(oxStreamIO& stream, u32 count) { return (u64)count * 4u <= stream.GetBytesLeft(); }
} // namespace

stConnectorLine::stConnectorLine() : stConnectorBase(stEConnectorKind_LINE) {}

stConnectorLine::~stConnectorLine() = default;

bool stConnectorLine::Init(ceComponent* owner)
{
    if (!stConnectorBase::Init(owner))
        return false;
    for (stConnectorPlug*& plug : m_apEndPlug)
    {
        plug = new stConnectorPlug();
        plug->SetOwner(this);
    }
    return true;
}

// The slots are set to null but stay in the list, so a caller that goes on using the connector
// clears the list as well.
void stConnectorLine::FreeInnerPlugs()
{
    for (stConnectorPlug*& plug : m_vpInnerPlugs)
    {
        delete plug;
        plug = nullptr;
    }
}

bool stConnectorLine::Exit()
{
    // The meta objects go first: their teardown asks every plug, and a damaged save
    // may list the line's own plugs among the attached ones.
    const bool done = stConnectorBase::Exit();
    for (stConnectorPlug*& plug : m_apEndPlug)
    {
        // A junction that outlives the line must not list its freed end plug.
        stConnectorBase* linked = plug ? plug->GetLinkedConnector() : nullptr;
        if (linked && linked->IsKindOf(stEConnectorKind_JUNCTION))
            linked->DetachPlug(plug);
        delete plug;
        plug = nullptr;
    }
    FreeInnerPlugs();
    return done;
}

// Indices 0 and 1 are the end plugs and the attached ones follow, so index 3 is attached plug 1.
// Past the last one the answer is null.
stConnectorPlug* stConnectorLine::GetPlug(u32 index) const
{
    if (index < 2)
        return m_apEndPlug[index];
    index -= 2;
    return index < m_vpAttachedPlugs.size() ? m_vpAttachedPlugs[index] : nullptr;
}

void stConnectorLine::AttachPlug(stConnectorPlug* plug)
{
    if (!plug)
        return;
    plug->SetLinkedConnector(this);
    m_vpAttachedPlugs.push_back(plug);
}

void stConnectorLine::DetachPlug(stConnectorPlug* plug)
{
    if (!plug)
        return;
    RemoveFrom(m_vpAttachedPlugs, plug);
    plug->SetLinkedConnector(nullptr);
}

void stConnectorLine::RefreshTrackPattern()
{
    m_pTrackPattern = FindTrackPattern(true);
    if (!m_pOwner || !m_pOwner->IsEnabled())
        return;
    // The junctions at the ends link this line's lane ends: they let go before
    // the lanes are freed and link the new lanes once they stand.
    oxVector<stConnectorBase*> junctions;
    for (stConnectorPlug* plug : m_apEndPlug)
    {
        stConnectorBase* linked = plug ? plug->GetLinkedConnector() : nullptr;
        // A line whose two ends hang on the same junction lists it once, or the junction would be
        // reset and built twice.
        if (linked && linked->IsKindOf(stEConnectorKind_JUNCTION) &&
            std::find(junctions.begin(), junctions.end(), linked) == junctions.end())
            junctions.push_back(linked);
    }
    for (stConnectorBase* junction : junctions)
        junction->ResetMetaObjects();
    ResetMetaObjects();
    BuildMetaObjects(nullptr);
    for (stConnectorBase* junction : junctions)
        junction->BuildMetaObjects(nullptr);
}

void stConnectorLine::OnPlugChanged(stConnectorPlug* plug)
{
    if (!plug)
        return;
    // Read while the link still stands. The partner is needed afterwards to get a metajunction of
    // its own, split from that of the plug that let go.
    stConnectorPlug* partner = plug->GetLinkedPlug();
    plug->Disconnect();
    cmNotification::SendAll(255, kPlugReleasedNotification, 0, m_pOwner);
    if (partner)
        SplitJunctionAtPlug(partner, plug);
}

void stConnectorLine::ResetMetaObjects()
{
    ResetMetaTracks(true);
    // The front plug is taken each time because letting go shortens the list. The count from the
    // start bounds the turns, even if an owner attaches a plug again meanwhile.
    const u32 count = (u32)m_vpAttachedPlugs.size();
    for (u32 i = 0; i < count && !m_vpAttachedPlugs.empty(); ++i)
    {
        stConnectorPlug* plug = m_vpAttachedPlugs[0];
        stConnectorBase* owner = plug ? plug->GetOwner() : nullptr;
        if (owner)
            owner->OnPlugChanged(plug);
        // An owner that keeps the plug must not stall the loop.
        if (!m_vpAttachedPlugs.empty() && m_vpAttachedPlugs[0] == plug)
            DetachPlug(plug);
    }
    m_vpAttachedPlugs.clear();
    for (stConnectorPlug* plug : m_apEndPlug)
        if (plug)
            plug->ClearMetaLanes();
    DeleteMetaObjects();
}

void stConnectorLine::BuildFromPattern()
{
    auto* line = dynamic_cast<stCoTransportLine*>(m_pOwner);
    if (!line || !m_vpMetaTracks.empty() || !m_vpMetaJunctions.empty())
        return;
    // The test above matters here: the old sections are replaced once no metatrack is left that
    // reads through them.
    m_pLaneSections = line->NewLaneSections();
    stLineBuildContext::BuildLanes(*this, *m_pLaneSections);
}

void stConnectorLine::DeleteMetaObjects()
{
    // Told before the metatracks leave their ends' lanes, through which paths are found.
    stMetaRelease::s_Release(m_vpMetaJunctions, m_vpMetaTracks);
    for (smtMetaTrack* track : m_vpMetaTracks)
    {
        if (!track)
            continue;
        // After a merge an end may belong to another connector's metajunction, which can outlive
        // this line's metatracks and would keep a pointer to a freed one.
        for (u32 end = 0; end < 2; ++end)
            if (smtMetaJunction* junction = track->GetEnd(end))
                junction->RemoveLane(track);
    }
    stConnectorBase::DeleteMetaObjects();
    FreeInnerPlugs();
    m_vpInnerPlugs.clear();
}

// Leaves own without a metajunction, as its metatracks now end at the other plug's. A second call
// finds none and answers true; false means that own or the target metajunction is missing.
bool stConnectorLine::MergeJunctionAtPlug(stConnectorPlug* own, stConnectorPlug* other)
{
    smtMetaJunction* target = other ? other->GetMetaJunction() : nullptr;
    if (!own || !target)
        return false;
    smtMetaJunction* mine = own->GetMetaJunction();
    if (!mine)
        return true;
    // A copy, because RemoveLane changes the list being walked.
    const oxVector<smtMetaTrack*> lanes = mine->GetLanes();
    for (smtMetaTrack* track : lanes)
    {
        if (!track)
            continue;
        for (u32 end = 0; end < 2; ++end)
            if (track->GetEnd(end) == mine)
                track->SetEnd(end, target);
        mine->RemoveLane(track);
        target->AddLane(track);
    }
    // Told while both metajunctions still exist, as mine is freed a few lines below.
    stMetaRelease::s_Replace(mine, target);
    own->SetMetaJunction(nullptr);
    RemoveMetaJunction(mine);
    mine->ClearLanes();
    delete mine;
    return true;
}

// Moves back just the metatracks this line owns: if the shared metajunction holds six from three
// lines, two each, it keeps four. An own plug that already has a metajunction is refused, so a
// repeated call changes nothing.
bool stConnectorLine::SplitJunctionAtPlug(stConnectorPlug* own, stConnectorPlug* other)
{
    smtMetaJunction* shared = other ? other->GetMetaJunction() : nullptr;
    if (!own || m_vpMetaTracks.empty() || !shared || own->GetMetaJunction())
        return false;
    smtMetaJunction* mine = new smtMetaJunction();
    mine->Init(own, smtMetaJunction::E_AT_PLUG, this);
    own->SetMetaJunction(mine);
    AddMetaJunction(mine);
    const oxVector<smtMetaTrack*> lanes = shared->GetLanes();
    for (smtMetaTrack* track : lanes)
    {
        if (!track || track->GetOwner() != this)
            continue;
        for (u32 end = 0; end < 2; ++end)
            if (track->GetEnd(end) == shared)
                track->SetEnd(end, mine);
        shared->RemoveLane(track);
        mine->AddLane(track);
    }
    return true;
}

void stConnectorLine::ReconnectEnds()
{
    // Ends on a junction are passed over, since the junction merges them itself once its links are
    // made.
    for (stConnectorPlug* plug : m_apEndPlug)
        if (plug && !plug->GetLinkedConnector() && plug->GetLinkedPlug())
            MergeJunctionAtPlug(plug, plug->GetLinkedPlug());
}

// Versions differ in what follows the end plugs: version 0 holds the attached plugs, version 1 the
// inner plugs too, version 2 nothing more. Saving stops after the end plugs.
bool stConnectorLine::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_LINE_CHUNK_VERSION);
    const bool loading = stream.IsLoading();
    if (!tag.IsValid())
    {
        OX_ERROR(kLineChannel, "Line connector: damaged chunk, the line is rebuilt");
        AskRebuild(save);
        return false;
    }
    const u16 version = tag.GetVersion();
    if (!stConnectorBase::Serialize(stream, save))
        return false;
    for (stConnectorPlug*& plug : m_apEndPlug)
    {
        if (!plug)
        {
            plug = new stConnectorPlug();
            plug->SetOwner(this);
        }
        if (!plug->Serialize(stream, save))
        {
            OX_ERROR(kLineChannel, "Line connector: an end plug cannot be read, the line is rebuilt");
            AskRebuild(save);
            return false;
        }
    }
    if (!loading || version >= 2)
        return true;
    u32 count = 0;
    stream.SerializeU32(count);
    // Checked before the list is sized, so a damaged count cannot ask for a huge block. The
    // product is taken in 64 bits, as 0x40000000 pointers would come to 0 bytes in 32.
    if (!PointerCountFits(stream, count))
    {
        OX_ERROR(kLineChannel, "Line connector: %u attached plugs run past the end of the save", count);
        AskRebuild(save);
        return false;
    }
    m_vpAttachedPlugs.assign(count, nullptr);
    for (u32 i = 0; i < count; ++i)
        save.SerializePointer(m_vpAttachedPlugs[i], strESaveTag_CONNECTORPLUG);
    if (version < 1)
        return true;
    count = 0;
    stream.SerializeU32(count);
    // Each inner plug is a chunk of at least its geometry.
    if ((u64)count * 20u > stream.GetBytesLeft())
    {
        OX_ERROR(kLineChannel, "Line connector: %u inner plugs run past the end of the save", count);
        AskRebuild(save);
        return false;
    }
    FreeInnerPlugs();
    m_vpInnerPlugs.clear();
    for (u32 i = 0; i < count; ++i)
    {
        stConnectorPlug* plug = new stConnectorPlug();
        plug->SetOwner(this);
        // Listed before it is read, so a plug that fails to load is still owned and freed later.
        m_vpInnerPlugs.push_back(plug);
        if (!plug->Serialize(stream, save))
        {
            OX_ERROR(kLineChannel, "Line connector: inner plug %u cannot be read, the line is rebuilt", i);
            AskRebuild(save);
            return false;
        }
    }
    return true;
}
