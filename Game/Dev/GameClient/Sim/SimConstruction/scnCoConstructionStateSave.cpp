// The construction state's save chunk (version 12, read from version 0).
#include <cmath>

#include "cbSave.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ceSaveTag.h"
#include "ctTagManager.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "scBudgetStream.h"
#include "scnCoConstructionState.h"

namespace
{
constexpr const char* kSaveModule = "SimConstruction";
// A tag name takes at least its 4-byte length.
constexpr u32 kLeastNameBytes = 4;

} // namespace

// Versions from E_FIRST_POINTER_VERSION on hold a save reference, while older ones hold a presence
// flag followed, when it is set, by the prototype's path. False means that the stream or the save
// cannot go on. A path that finds no prototype is not such a case.
bool scnCoConstructionState::SerializePrototype(oxStreamIO& stream, cbSave* save, u16 version,
                                                ceEntityPrototype*& prototype)
{
    if (version >= E_FIRST_POINTER_VERSION)
    {
        if (!save)
        {
            OX_ERROR(kSaveModule, "scnCoConstructionState::Serialize : a prototype reference needs a save");
            return false;
        }
        // SerializePointer's result is not looked at here, so a load first makes sure that the
        // stream still has room for one 4-byte reference.
        if (stream.IsLoading() && !scCountFits(stream, 1, 4))
            return false;
        // On a load the save may fill the pointer only later, through its address. The argument
        // therefore has to be a lasting member, and SerializeChunkBody withdraws these addresses
        // when a read fails.
        save->SerializePointer(prototype, ceSaveTag::E_PROTOTYPE);
        return true;
    }
    bool present = prototype != nullptr;
    if (!scSerializeFlag(stream, present))
        return false;
    oxString path;
    if (!stream.IsLoading())
    {
        if (present)
            path = prototype->GetFilename().c_str();
        return !present || path.SerializeStr(stream);
    }
    // Cleared before the path is read, so an absent prototype gives null and not the pointer held
    // before the load.
    prototype = nullptr;
    if (!present)
        return true;
    if (!path.SerializeStr(stream))
        return false;
    // The entity manager's lookup refuses paths that leave the data tree.
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    prototype = entities ? entities->GetPrototype(path.c_str()) : nullptr;
    // An unknown prototype is reported but still counts as read. Its path has left the stream, so
    // the fields after it are read from the right position and the pointer stays null.
    if (!prototype)
        OX_ERROR(kSaveModule, "scnCoConstructionState::Serialize : prototype <%s> cannot be had", path.c_str());
    return true;
}

// Newer versions leave the whole job to the tag container and its references. Older ones hold a
// count and then that many tag names, which are looked up again on a load.
bool scnCoConstructionState::SerializeZoneTags(oxStreamIO& stream, cbSave* save, u16 version)
{
    if (version >= E_FIRST_TAG_POINTER_VERSION)
    {
        if (!save)
        {
            OX_ERROR(kSaveModule, "scnCoConstructionState::Serialize : tag references need a save");
            return false;
        }
        return m_oZoneTags.SerializeTags(stream, *save);
    }
    const bool loading = stream.IsLoading();
    u32 count = (u32)m_oZoneTags.GetTags().size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (!loading)
    {
        // A null tag is written as an empty name, because the count already written includes it
        // and the reader expects that many strings.
        for (ctTag* tag : m_oZoneTags.GetTags())
        {
            oxString name(tag ? tag->GetName().c_str() : "");
            if (!name.SerializeStr(stream))
                return false;
        }
        return true;
    }
    // The count comes from the stream, so it is checked before it drives the loop: 1000 names need
    // at least 4000 bytes to be left.
    if (!scCountFits(stream, count, kLeastNameBytes))
    {
        OX_ERROR(kSaveModule, "scnCoConstructionState::Serialize : %u tag names cannot fit", count);
        return false;
    }
    // Without a tag manager the names are still read one by one, which keeps the stream in step,
    // and the resulting tag list is empty.
    const ctTagManager* tags = ctTagManager::s_GetInstance();
    oxVector<ctTag*> found;
    for (u32 i = 0; i < count; ++i)
    {
        oxString name;
        if (!name.SerializeStr(stream))
            return false;
        // Names the tag list no longer defines are dropped.
        if (ctTag* tag = tags ? tags->GetTag(name.c_str()) : nullptr)
            found.push_back(tag);
    }
    // The tags are replaced only once every name has been read; an early return above leaves the
    // old ones in place.
    m_oZoneTags.SetTags(found);
    return true;
}

// Reads and writes share this one sequence, so its order is the format. It does not follow the
// version numbers throughout: a version 1 chunk is state, remaining time, zone flag, while version
// 2 puts the tags between the state and the time. Fields that a version lacks keep their present
// values, and a failure midway leaves the earlier ones changed, which SerializeChunkBody undoes.
bool scnCoConstructionState::SerializeFields(oxStreamIO& stream, cbSave* save, u16 version)
{
    // An invalid state is written as EMPTY. On a load this value is merely a start that the read
    // overwrites.
    s32 state = m_eState.IsValid() ? m_eState.GetValue() : (s32)scnEConstructionState_EMPTY;
    if (stream.SerializeS32(state) != 1)
        return false;
    // Stored without a range check; SerializeChunkBody checks it once the whole chunk has been
    // read.
    m_eState.SetValue(state);
    if (version >= 2 && !SerializeZoneTags(stream, save, version))
        return false;
    if (version >= 1 &&
        (stream.SerializeF32(RemainingTime()) != 1 || !scSerializeFlag(stream, m_bFromZoneConstruction)))
        return false;
    if (version >= 3)
    {
        if (stream.SerializeF32(m_fReserved0) != 1 || !scSerializeReserved(stream, 4))
            return false;
    }
    if (version >= 4 && !SerializePrototype(stream, save, version, m_pReservedPrototype))
        return false;
    if (version >= 5)
    {
        s32 deterioration =
            m_eDeteriorationState.IsValid() ? m_eDeteriorationState.GetValue() : (s32)scnEDeteriorationState_Clean;
        if (stream.SerializeS32(deterioration) != 1 || stream.SerializeF32(m_fReserved1) != 1)
            return false;
        m_eDeteriorationState.SetValue(deterioration);
    }
    if (version >= 6 && (stream.SerializeU32(m_uCompletionTurn) != 1 || stream.SerializeU32(m_uCompletionStep) != 1))
        return false;
    if (version >= 7 && !SerializePrototype(stream, save, version, m_pForcedPrototype))
        return false;
    if (version >= 8 &&
        (!scSerializeFlag(stream, m_bZacFirmChecked) || stream.SerializeS32(m_iZacNbClassPossible) != 1 ||
         stream.SerializeS32(m_iZacFirmNbSimConditionOk) != 1))
        return false;
    if (version >= 9 && (!scSerializeFlag(stream, m_bZacSatisfFirmImmigrMinOk) ||
                         stream.SerializeS32(m_iZacNbClassPossibleNotOverProd) != 1))
        return false;
    if (version >= 10 && !SerializePrototype(stream, save, version, m_pZonePrototype))
        return false;
    return true;
}

bool scnCoConstructionState::Serialize(oxStreamIO& stream, cbSave* save) { return SerializeChunkBody(stream, save); }

// Saving just writes the fields. Loading is all or nothing for damaged data: the members are
// copied first and put back if the read fails. Values out of range in an otherwise readable chunk
// are replaced by defaults, and the load succeeds.
bool scnCoConstructionState::SerializeChunkBody(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (!stream.IsLoading())
        return SerializeFields(stream, save, version);
    // Checked before any field is read, so a chunk from a newer version leaves the component as it
    // was.
    if (version > E_CHUNK_VERSION)
    {
        OX_ERROR(kSaveModule, "scnCoConstructionState::Serialize : version %u is newer than %u", version,
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    // What a failed read puts back.
    const oxEnum<scnEConstructionState> state = m_eState;
    const oxEnum<scnEDeteriorationState> deterioration = m_eDeteriorationState;
    const oxVector<ctTag*> zoneTags = m_oZoneTags.GetTags();
    const f32 remaining = GetRemainingTime(), reserved0 = m_fReserved0, reserved1 = m_fReserved1;
    const bool fromZone = m_bFromZoneConstruction, checked = m_bZacFirmChecked, satisf = m_bZacSatisfFirmImmigrMinOk;
    const u32 turn = m_uCompletionTurn, step = m_uCompletionStep;
    const s32 possible = m_iZacNbClassPossible, conditionOk = m_iZacFirmNbSimConditionOk,
              notOverProd = m_iZacNbClassPossibleNotOverProd;
    ceEntityPrototype* const reserved = m_pReservedPrototype;
    ceEntityPrototype* const forced = m_pForcedPrototype;
    ceEntityPrototype* const zone = m_pZonePrototype;
    // A countdown that is not finite counts as damage. Infinity minus a frame's time stays above
    // zero, so it would not end, and NaN is the manager's mark for a place it does not count down.
    if (!SerializeFields(stream, save, version) || !std::isfinite(GetRemainingTime()))
    {
        OX_ERROR(kSaveModule, "scnCoConstructionState::Serialize : damaged construction state (version %u)", version);
        if (save)
        {
            // Reads made before the failure may have left these addresses with the save. They are
            // withdrawn before the old pointers return, or a later resolution could overwrite
            // them.
            save->CancelPending(&m_pReservedPrototype);
            save->CancelPending(&m_pForcedPrototype);
            save->CancelPending(&m_pZonePrototype);
        }
        m_eState = state;
        m_eDeteriorationState = deterioration;
        m_oZoneTags.SetTags(zoneTags);
        RemainingTime() = remaining;
        m_fReserved0 = reserved0;
        m_fReserved1 = reserved1;
        m_bFromZoneConstruction = fromZone;
        m_bZacFirmChecked = checked;
        m_bZacSatisfFirmImmigrMinOk = satisf;
        m_uCompletionTurn = turn;
        m_uCompletionStep = step;
        m_iZacNbClassPossible = possible;
        m_iZacFirmNbSimConditionOk = conditionOk;
        m_iZacNbClassPossibleNotOverProd = notOverProd;
        m_pReservedPrototype = reserved;
        m_pForcedPrototype = forced;
        m_pZonePrototype = zone;
        tag.Skip();
        return false;
    }
    // The raw value is checked here because GetStateTag and the manager's table of tags use states
    // as indices. A value equal to scnEConstructionState_COUNT is already refused.
    if (!m_eState.IsValid() || m_eState.GetValue() < 0 || m_eState.GetValue() >= scnEConstructionState_COUNT)
    {
        OX_ERROR(kSaveModule, "scnCoConstructionState::Serialize : state %d loads as EMPTY", m_eState.GetValue());
        m_eState = scnEConstructionState_EMPTY;
    }
    // An invalid value stands as -1 here, which is also the number the report would show.
    const s32 look = m_eDeteriorationState.IsValid() ? m_eDeteriorationState.GetValue() : -1;
    if (look < scnEDeteriorationState_Clean || look > scnEDeteriorationState_Deserted)
    {
        OX_ERROR(kSaveModule, "scnCoConstructionState::Serialize : deterioration %d loads as Clean", look);
        m_eDeteriorationState = scnEDeteriorationState_Clean;
    }
    // A version 0 chunk holds nothing but the state value, so an enabled component is also handed
    // to the save. Without a save the load succeeds all the same.
    if (version < 1 && save && IsEnabled())
        save->AddUnique(this);
    return true;
}
