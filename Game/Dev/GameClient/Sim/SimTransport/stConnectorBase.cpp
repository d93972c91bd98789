/*
 * Holds what the kinds of connector share: the owner and pattern links, their saving, and the
 * geometry and vehicle tests used when pieces are joined. Init sets the owner, on which entity
 * lookup, world placement and pattern choice depend; Exit frees the meta objects through a virtual
 * call. Serialize reads several chunk versions and, where the pattern cannot be restored, queues
 * the owner for rebuilding. Its result tells a derived connector whether its own data may be read
 * next. Creation, destruction, Init and loading all touch the shared connector generation.
 */
#include "stConnectorBase.h"

#include <cmath>

#include "cbSave.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxString.h"
#include "sbCoBasePosition.h"
#include "sltCoLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltPsLayouts.h"
#include "smtMetaJunction.h"
#include "stConnectorPlug.h"
#include "stConnectorSave.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackBase.h"
#include "strTrackCurve.h"
#include "strTrackManager.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"

namespace
{
const char* const kConnectorChannel = "SimTransport";
constexpr f32 kLaneOffsetTolerance = 0.65f;

// True as soon as one vehicle type of the parameters is also listed by one of the tracks; empty
// lists never meet.
bool VehicleListsMeet(const strTrackParams& params, const oxVector<strPsTrack*>& tracks, bool skipConnections)
{
    for (const strPsTrack* track : tracks)
    {
        const strTrackParams* other = track ? track->GetParams() : nullptr;
        if (!other)
            continue;
        // The track is not null here, because a null one gave no parameters and was skipped above.
        if (skipConnections && track->GetClassType() == strETrackClassType_CONNECTION)
            continue;
        for (const strTrackVehicleParams& record : params.GetVehicleParams())
            if (other->HasVehicle((u32)record.m_iVehicleType))
                return true;
    }
    return false;
}
} // namespace

stConnectorBase::~stConnectorBase() { stConnectorGeneration::Touch(); }

bool stConnectorBase::Init(ceComponent* owner)
{
    if (!owner)
        return false;
    m_pTrackPattern = nullptr;
    m_pOwner = owner;
    stConnectorGeneration::Touch();
    return true;
}

bool stConnectorBase::Exit()
{
    DeleteMetaObjects();
    return true;
}

// Null until Init has set an owner.
ceEntity* stConnectorBase::GetEntity() const { return m_pOwner ? m_pOwner->GetEntity() : nullptr; }

// The save's unique list holds components: the post-load pass enables each entry.
void stConnectorBase::AskRebuild(cbSave& save) const
{
    if (m_pOwner)
        save.AddUnique(m_pOwner);
}

bool stConnectorBase::Serialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR(kConnectorChannel, "Connector: damaged chunk, the piece is rebuilt");
        AskRebuild(save);
        return false;
    }
    const u16 version = tag.GetVersion();
    const bool loading = stream.IsLoading();
    // Registered before the pointers are read and ahead of the later returns, so a connector that
    // has lost its pattern is still known to the save.
    save.RegisterObject(this, strESaveTag_CONNECTOR);
    // The component that made the connector is registered ahead of it; an
    // unknown owner leaves the one it was made by.
    stConnectorGeneration::Touch();
    // Kept because the read below may overwrite the owner with null or with an object that is not
    // a component.
    ceComponent* const madeBy = m_pOwner;
    if (!stReadKnownPointer(save, m_pOwner, 0) || !m_pOwner)
        m_pOwner = madeBy;
    else if (madeBy && m_pOwner != madeBy)
    {
        // An id may name any object of the save: only the maker is known to be a component.
        OX_ERROR(kConnectorChannel, "Connector: its saved owner is not the component that made it");
        m_pOwner = madeBy;
    }
    // Only versions 3 and 4 store this flag; the current version 5 neither writes nor reads it.
    if (version == 3 || version == 4)
        stream.SerializeU8(m_bSimple);
    if (version >= 2 && !stReadKnownPointer(save, m_pTrackPattern, strESaveTag_PATTERN))
    {
        // Patterns are saved ahead of the scene: one not known is not there.
        OX_ERROR(kConnectorChannel, "Connector: its pattern is not in the save, the piece is rebuilt");
        m_pTrackPattern = nullptr;
        AskRebuild(save);
    }
    // Writing ends here, and so does reading from version 4 on. Versions 2 and 3 also have their
    // pattern tested for being obsolete, and versions 0 and 1 go on to read a pattern name.
    if (!loading || version >= 4)
        return true;
    if (version >= 2)
    {
        if (m_pTrackPattern && m_pTrackPattern->IsObsolete())
            AskRebuild(save);
        return true;
    }
    // Version 0 has no flag and always stores a name; version 1 stores the name only when the flag
    // is set.
    u8 hasPattern = 1;
    if (version == 1)
        stream.SerializeU8(hasPattern);
    oxString storedName;
    m_pTrackPattern = nullptr;
    if (hasPattern)
    {
        if (!storedName.SerializeStr(stream))
        {
            OX_ERROR(kConnectorChannel, "Connector: its pattern name runs past the end of the save");
            AskRebuild(save);
            tag.Skip();
            return false;
        }
        strTrackManager* tracks = strTrackManager::s_FindInstance();
        m_pTrackPattern = tracks ? tracks->FindOrLoadPattern(storedName.c_str()) : nullptr;
    }
    // The manager may hand back a pattern other than the one asked for, so the names are compared
    // too, with the stored one normalised first. A connector saved without a pattern needs no
    // rebuild.
    const bool rebuild =
        hasPattern && (!m_pTrackPattern || m_pTrackPattern->GetName() != strNormaliseName(storedName.c_str()) ||
                       m_pTrackPattern->IsObsolete());
    if (!rebuild)
        return true;
    // The rest of the chunk is skipped and false returned, so that a derived connector does not go
    // on to read data that belongs to a pattern that is gone.
    AskRebuild(save);
    tag.Skip();
    return false;
}

void stConnectorBase::UnlinkPlug(stConnectorPlug* plug)
{
    if (!plug)
        return;
    // The partner is cleared first, while this plug still tells which one it is.
    if (stConnectorPlug* partner = plug->GetLinkedPlug())
        partner->SetLinkedPlug(nullptr);
    plug->SetLinkedPlug(nullptr);
}

void stConnectorBase::RemoveMetaJunction(smtMetaJunction* junction)
{
    // Erasing ends the loop at once, as the iterator is no longer valid afterwards.
    for (auto it = m_vpMetaJunctions.begin(); it != m_vpMetaJunctions.end(); ++it)
        if (*it == junction)
        {
            m_vpMetaJunctions.erase(it);
            return;
        }
}

smtMetaJunction* stConnectorBase::FindMetaJunction(const stConnectorPlug* plug) const
{
    // The cast is needed because Serves takes a non-const reference object; the plug is only
    // compared as a key.
    for (smtMetaJunction* junction : m_vpMetaJunctions)
        if (junction && junction->Serves(const_cast<stConnectorPlug*>(plug), smtMetaJunction::E_AT_PLUG))
            return junction;
    return nullptr;
}

void stConnectorBase::ToWorldPosition(P3f& out, const P3f& local, s32 section, sbEDockingPos docking) const
{
    // The local point is the result when the owner is neither kind of component. The position
    // component is tried first.
    out = local;
    if (sbCoBasePosition* position = dynamic_cast<sbCoBasePosition*>(m_pOwner))
        position->ComputeEntryPosition(out, local, section, docking);
    else if (stConnectorOwner* owner = dynamic_cast<stConnectorOwner*>(m_pOwner))
        owner->ComputeEntryPosition(out, local, section, docking);
}

f32 stConnectorBase::GetPieceLength(const strPsTrack* track, s32 section)
{
    return GetTrackLengthBetween(track, section, section, this, this);
}

// The two ends may lie on different pieces, so each is placed by its own connector and section. A
// missing track, connector or end junction gives 0.
f32 stConnectorBase::GetTrackLengthBetween(const strPsTrack* track, s32 sectionA, s32 sectionB,
                                           const stConnectorBase* a, const stConnectorBase* b)
{
    if (!track || !a || !b)
        return 0.0f;
    const strPsJunction* start = track->GetJunction(0);
    const strPsJunction* end = track->GetJunction(1);
    if (!start || !end)
        return 0.0f;
    strTrackCurve curve;
    a->ToWorldPosition(curve.m_Start, start->GetLocalPos(), sectionA, start->GetDocking());
    b->ToWorldPosition(curve.m_End, end->GetLocalPos(), sectionB, end->GetDocking());
    const oxVector<P3f>* controls = track->GetControlPoints();
    if (controls && !controls->empty())
    {
        curve.m_pControlPoints = controls;
        return strTrackCurve::GetLength(curve);
    }
    // Without control points the track is a straight line measured in the plane: from (0, 0, 0) to
    // (3, 4, 10) the length is 5, the height being left out.
    const f32 dx = curve.m_End.x - curve.m_Start.x;
    const f32 dy = curve.m_End.y - curve.m_Start.y;
    return std::sqrt(dx * dx + dy * dy);
}

strTrackPattern* stConnectorBase::FindTrackPattern(bool requireComplete)
{
    strTrackManager* tracks = strTrackManager::s_FindInstance();
    if (!tracks)
        return nullptr;
    strTrackPattern* pattern = nullptr;
    if (ceEntity* entity = GetEntity())
    {
        sltCoLayouts* layouts = dynamic_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
        const sltLayoutDefinition* current = layouts ? layouts->GetCurrentLayout() : nullptr;
        // A current layout settles the choice: if its pattern is not found, the prototype's
        // layouts are not tried and the fallback is next.
        if (current)
            pattern = tracks->FindOrLoadPattern(current->GetName().c_str());
        else if (const sltPsLayouts* section =
                     dynamic_cast<const sltPsLayouts*>(entity->GetPrototypeSection(sltCoLayouts::E_SECTION_TYPE, true)))
        {
            if (!section->GetLayoutFiles().empty())
                pattern = tracks->FindOrLoadPattern(section->GetLayoutFiles()[0].c_str());
        }
    }
    if (pattern && requireComplete && pattern->GetValidationState() != strETrackPatternState_OK)
        pattern = nullptr;
    // The fallback is not put through the completeness test. The result is null when the manager
    // does not know it either.
    if (!pattern)
        pattern = tracks->FindPattern(s_szFallbackPattern);
    return pattern;
}

bool stConnectorBase::PlugsMatch(stConnectorPlug* first, stConnectorPlug* second)
{
    if (!first || !second || !first->GetOwner() || !second->GetOwner())
        return false;
    oxVector<f32> firstOffsets;
    oxVector<f32> secondOffsets;
    first->GetOwner()->GetPlugLaneOffsets(first, firstOffsets);
    second->GetOwner()->GetPlugLaneOffsets(second, secondOffsets);
    // Offsets are measured along each plug's own direction. For plugs facing opposite ways the
    // signs differ, so 1.5 on one side has to meet -1.5 on the other.
    for (f32& offset : secondOffsets)
        offset = -offset;
    // The building's plug is the reference; the first plug's when neither or
    // only it is a building's.
    const bool secondIsReference = second->GetOwner()->IsKindOf(stEConnectorKind_BUILDING);
    const oxVector<f32>& reference = secondIsReference ? secondOffsets : firstOffsets;
    const oxVector<f32>& other = secondIsReference ? firstOffsets : secondOffsets;
    // Each reference lane needs a partner within the tolerance: 1.5 accepts 2.0 but not 2.2. The
    // test is one-sided, so extra lanes on the other plug do no harm, and an empty reference
    // matches anything.
    for (f32 value : reference)
    {
        bool found = false;
        for (f32 candidate : other)
            if (std::fabs(candidate - value) <= kLaneOffsetTolerance)
            {
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

bool stConnectorBase::TracksShareVehicle(const strTrackParams* params, const strPsJunction* junction)
{
    if (!params || !junction || params->HasTag(strETrackTag_NOTRACKCONNECTION))
        return false;
    // Connection tracks count here, unlike in TrackAllowsAnyVehicle, which leaves them out.
    return VehicleListsMeet(*params, junction->GetTracks(), false);
}

bool stConnectorBase::AnyTrackSharesVehicle(const oxVector<strPsTrack*>& tracks, const strPsJunction* junction)
{
    for (const strPsTrack* track : tracks)
    {
        // Only tracks whose class is exactly TRAFFIC can start a match; null ones are passed over.
        if (!track || track->GetClassType() != strETrackClassType_TRAFFIC)
            continue;
        if (TracksShareVehicle(track->GetParams(), junction))
            return true;
    }
    return false;
}

bool stConnectorBase::TrackAllowsAnyVehicle(const strTrackBase* track, const strJunctionBase* junction)
{
    if (!track || !junction || !track->IsKindOf(strETrackClassType_TRAFFIC))
        return false;
    // The vehicle types come from the track's first section alone, which stands for the whole
    // track.
    const strPsTrack* first = track->GetFirstSectionPrototype();
    const strTrackParams* params = first ? first->GetParams() : nullptr;
    if (!params || params->HasTag(strETrackTag_NOTRACKCONNECTION))
        return false;
    for (const strTrackBase* other : junction->GetTracks())
    {
        if (!other || other->IsKindOf(strETrackClassType_CONNECTION))
            continue;
        for (const strTrackVehicleParams& record : params->GetVehicleParams())
            if (other->AllowsVehicle((u16)record.m_iVehicleType))
                return true;
    }
    return false;
}

bool stConnectorBase::AnyTrackAllowsAnyVehicle(const oxVector<strTrackBase*>& tracks, const strJunctionBase* junction)
{
    for (const strTrackBase* track : tracks)
        if (TrackAllowsAnyVehicle(track, junction))
            return true;
    return false;
}
