/*
 * Keeps a barrack's workers as a fixed number of records, one per worker type, and mirrors their
 * places and workers into the statistics of the tourist set they are linked to. A record adds its
 * figures to the set when it is linked or copied and takes them back when it is unlinked,
 * overwritten or destroyed, so code that rewrites records unlinks them first and links them again
 * afterwards. Hiring and firing go through ChangeWorkers, which updates the record, then the
 * barrack's totals, then the messages and alert. The link itself is not saved: Refresh finds the
 * set by gem name after a load or once the barrack is built.
 */
#include "stoCoWorkerBarrack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <lua.h>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "saCoSimAlert.h"
#include "sbSimLinks.h"
#include "sbSimMessenger.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "stoPsWorkerBarrack.h"
#include "stoRecordChunk.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

namespace
{
// OnMessage receives the first two types and sends the third.
constexpr s32 kBarrackMessageBuilt = 3;
constexpr s32 kBarrackMessageLuaInfo = 13;
constexpr s32 kBarrackMessageWorks = 17;
constexpr s32 kBarrackSimInfoType = 11; // VINCOSIMINFO
constexpr s32 kBarrackAlertType = 69;   // SACOSIMALERT
// The least bytes of a worker-type record's chunk: its header and version.
constexpr u32 kBarrackRecordChunkBytes = 6;

void PostBarrackMessage(ceComponent* simInfo, const char* message)
{
    // The link is a function pointer that may be unset; the message is then dropped.
    if (sbSimLinks::s_Get().m_pfnAddSimInfoMessage)
        sbSimLinks::s_Get().m_pfnAddSimInfoMessage(simInfo, message);
}

// The set's statistics and the barrack's total add the places up in 32 bits: the
// records' places are cut to what the sum can hold.
void KeepPlacesWithin32Bits(oxVector<stoBarrackWorkerType>& records, const char* who)
{
    // Summed in 64 bits, and each record is cut before it is added, so the subtraction below
    // cannot wrap. With 4,000,000,000 places followed by 500,000,000, the room left is
    // 294,967,295; the second record is cut to that and later ones to 0.
    u64 places = 0;
    for (stoBarrackWorkerType& record : records)
    {
        const u64 room = 0xFFFFFFFFull - places;
        if (record.m_uMaxWorkers > room)
        {
            OX_ERROR(kstoRecordModule, "%s : %u places of type %u cut to %u", who, record.m_uMaxWorkers,
                     record.m_uTypeId, (u32)room);
            record.m_uMaxWorkers = (u32)room;
            // The workers follow the places down, which keeps the rule that a record never holds
            // more workers than places.
            record.m_uCurrentWorkers = std::min(record.m_uCurrentWorkers, record.m_uMaxWorkers);
        }
        places += record.m_uMaxWorkers;
    }
}

void SetBarrackLuaNumber(lua_State* L, s32 table, const char* key, lua_Number value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, table, key);
}
} // namespace

// The index-th record of a barrack, or the barrack's section.
class stoBarrackRecordAccess : public mpAggregationAccessMethod<stoCoWorkerBarrack, stoBarrackWorkerType>
{
public:
    explicit stoBarrackRecordAccess(u32 index) : m_uIndex(index) {}
    stoBarrackWorkerType* GetMember(stoCoWorkerBarrack* barrack) const override
    {
        // Gives null for an index past the records, so a property path to a record that is not
        // there resolves to nothing.
        if (!barrack || m_uIndex >= barrack->GetWorkerTypes().size())
            return nullptr;
        return const_cast<stoBarrackWorkerType*>(&barrack->GetWorkerTypes()[m_uIndex]);
    }

private:
    u32 m_uIndex;
};
class stoBarrackSectionAccess : public mpAggregationAccessMethod<stoCoWorkerBarrack, stoPsWorkerBarrack>
{
public:
    stoPsWorkerBarrack* GetMember(stoCoWorkerBarrack* barrack) const override
    {
        return barrack ? const_cast<stoPsWorkerBarrack*>(barrack->GetPrototype()) : nullptr;
    }
};

MP_IMPLEMENT_PROPERTY_SET(stoBarrackWorkerType)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoBarrackWorkerType, GetProperties)

void stoBarrackWorkerType::s_FillPropertySet(mpPropertySet<stoBarrackWorkerType>& set)
{
    // These are read-only because a direct write would change the record without telling the set's
    // statistics.
    set.AddVariable("TypeID", &stoBarrackWorkerType::m_uTypeId, mpEFlag_READONLY);
    set.AddVariable("MaxWorkers", &stoBarrackWorkerType::m_uMaxWorkers, mpEFlag_READONLY);
    set.AddVariable("CurrentWorkers", &stoBarrackWorkerType::m_uCurrentWorkers, mpEFlag_READONLY);
}

stoBarrackWorkerType::stoBarrackWorkerType(const stoBarrackTypeProto& proto)
    : m_uTypeId(proto.m_uTypeId)
    , m_uMaxWorkers(proto.m_uMaxWorkers)
{}

stoBarrackWorkerType::stoBarrackWorkerType(const stoBarrackWorkerType& other)
    : m_uTypeId(other.m_uTypeId)
    , m_uMaxWorkers(other.m_uMaxWorkers)
    , m_uCurrentWorkers(other.m_uCurrentWorkers)
    , m_pOwner(other.m_pOwner)
    , m_pSet(other.m_pSet)
{
    // A copy of a linked record counts in the set in its own right. When a vector copies a record
    // of 10 places to new storage, the set goes up by 10 and comes back down as the old record is
    // destroyed.
    AddToSet();
}

stoBarrackWorkerType& stoBarrackWorkerType::operator=(const stoBarrackWorkerType& other)
{
    if (this == &other)
        return *this;
    // The old share must leave the old set before the fields change; afterwards the wrong amounts
    // would be taken, possibly from the wrong set.
    RemoveFromSet();
    m_uTypeId = other.m_uTypeId;
    m_uMaxWorkers = other.m_uMaxWorkers;
    m_uCurrentWorkers = other.m_uCurrentWorkers;
    m_pOwner = other.m_pOwner;
    m_pSet = other.m_pSet;
    AddToSet();
    return *this;
}

// A record still linked calls its set here, so the set must outlive it or have the link cut
// beforehand through ForgetTouristSet.
stoBarrackWorkerType::~stoBarrackWorkerType() { RemoveFromSet(); }

bool stoBarrackWorkerType::HasStatistics() const
{
    // Type ids count from 1. A record with an id outside the range, such as 0, can be linked yet
    // adds nothing to the statistics.
    return m_pSet && m_uTypeId >= 1 && m_uTypeId <= stoCoWorkerBarrack::E_WORKER_TYPES;
}

void stoBarrackWorkerType::AddToSet()
{
    if (!HasStatistics())
        return;
    // Places go in before workers and come out after them in RemoveFromSet, so the set is not
    // asked in between to hold workers whose places are gone.
    m_pSet->StatsAddMaxWorker(m_uTypeId, m_uMaxWorkers);
    m_pSet->StatsAddCurrentWorker(m_uTypeId, m_uCurrentWorkers);
}

void stoBarrackWorkerType::RemoveFromSet()
{
    if (!HasStatistics())
        return;
    m_pSet->StatsRemoveCurrentWorker(m_uTypeId, m_uCurrentWorkers);
    m_pSet->StatsRemoveMaxWorker(m_uTypeId, m_uMaxWorkers);
}

void stoBarrackWorkerType::SetTouristSet(stoTouristSet* set)
{
    if (set == m_pSet)
        return;
    // Taken out while m_pSet still names the old set, then added to the new one. Either may be
    // null, in which case that half does nothing.
    RemoveFromSet();
    m_pSet = set;
    AddToSet();
}

bool stoBarrackWorkerType::AddWorkers(u32 count)
{
    // Hiring needs a link as well as room: an unlinked record refuses even a count of 0.
    if (!m_pSet || count > GetFree())
        return false;
    m_uCurrentWorkers += count;
    if (HasStatistics())
        m_pSet->StatsAddCurrentWorker(m_uTypeId, count);
    return true;
}

bool stoBarrackWorkerType::RemoveWorkers(u32 count)
{
    // Compared before subtracting, because the unsigned count would wrap below 0.
    if (!m_pSet || m_uCurrentWorkers < count)
        return false;
    m_uCurrentWorkers -= count;
    if (HasStatistics())
        m_pSet->StatsRemoveCurrentWorker(m_uTypeId, count);
    return true;
}

bool stoBarrackWorkerType::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoBarrackWorkerType::Serialize");
    if (io.IsLoading() && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    // The figures are about to be replaced, so the record leaves its set with the old ones and
    // rejoins with the loaded ones. Saving leaves the link alone.
    stoTouristSet* set = m_pSet;
    if (io.IsLoading())
        SetTouristSet(nullptr);
    if (io.GetVersion() >= 1)
        stoFieldBlock().Add(m_uTypeId).Add(m_uMaxWorkers).Add(m_uCurrentWorkers).Transfer(io);
    if (io.IsLoading())
    {
        // Never more workers than places: the statistics could not take them back.
        if (m_uCurrentWorkers > m_uMaxWorkers)
        {
            OX_ERROR(kstoRecordModule,
                     "stoBarrackWorkerType::Serialize : %u workers of type %u in %u places: kept to the places",
                     m_uCurrentWorkers, m_uTypeId, m_uMaxWorkers);
            m_uCurrentWorkers = m_uMaxWorkers;
        }
        // Also reached after a failed read, so a damaged chunk does not leave the record cut off
        // from its set.
        SetTouristSet(set);
    }
    return io.IsOk();
}

MP_IMPLEMENT_PROPERTY_SET(stoCoWorkerBarrack)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoCoWorkerBarrack, GetProperties)

void stoCoWorkerBarrack::s_FillPropertySet(mpPropertySet<stoCoWorkerBarrack>& set)
{
    using B = stoCoWorkerBarrack;
    for (u32 n = 1; n <= E_WORKER_TYPES; ++n)
    {
        // The longest path needs 12 characters, up to 10 digits and the end mark, 23 bytes in all.
        // Paths count from 1 and records from 0: "Barrack/Type1" reads record 0.
        char path[24];
        std::snprintf(path, sizeof(path), "Barrack/Type%u", n);
        set.Aggregate(stoBarrackWorkerType::s_GetPropertySet(), mpMakeAccessMethod<stoBarrackRecordAccess>(n - 1),
                      path);
    }
    set.AddVariable("Barrack/MaxWorkers", &B::m_uMaxWorkers, mpEFlag_READONLY);
    set.AddVariable("Barrack/CurrentWorkers", &B::m_uCurrentWorkers, mpEFlag_READONLY);
    set.AddVariable("Barrack/ElecCoverage", &B::m_fElecCoverage, mpEFlag_READONLY);
    set.AddVariable("Barrack/WasteCoverage", &B::m_fWasteCoverage, mpEFlag_READONLY);
    set.Aggregate(stoPsWorkerBarrack::s_GetPropertySet(), mpMakeAccessMethod<stoBarrackSectionAccess>(), "");
}

stoCoWorkerBarrack::stoCoWorkerBarrack()
{
    BindPool("STOCOWORKERBARRACK");
    ResizeRecords();
}

stoCoWorkerBarrack::~stoCoWorkerBarrack() = default;

void stoCoWorkerBarrack::ResizeRecords()
{
    // Pads or trims to the fixed count; a linked record that is trimmed takes its figures out of
    // the set as it is destroyed. The owner is set again on every record, since new and copied
    // ones do not carry this barrack's.
    m_vWorkerTypes.resize(E_WORKER_TYPES);
    for (stoBarrackWorkerType& record : m_vWorkerTypes)
        record.m_pOwner = this;
}

void stoCoWorkerBarrack::SetWorkerTypes(const oxVector<stoBarrackTypeProto>& types)
{
    // Remembered here because SetTouristSet(nullptr) also clears m_pSet. Unlinking lets the old
    // records withdraw their figures before they are cleared.
    stoTouristSet* set = m_pSet;
    SetTouristSet(nullptr);
    m_vWorkerTypes.clear();
    m_uMaxWorkers = 0;
    for (size_t i = 0; i < types.size() && i < E_WORKER_TYPES; ++i)
        m_vWorkerTypes.emplace_back(types[i]);
    // Has to run before the sum below, which is kept in 32 bits and could otherwise wrap.
    KeepPlacesWithin32Bits(m_vWorkerTypes, "stoCoWorkerBarrack::OnCreate");
    for (const stoBarrackWorkerType& record : m_vWorkerTypes)
        m_uMaxWorkers += record.m_uMaxWorkers;
    ResizeRecords();
    m_uCurrentWorkers = 0;
    // Linked last, so the set receives the final, cut figures once.
    SetTouristSet(set);
}

bool stoCoWorkerBarrack::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    ceComponent::OnCreate(entity, prototype);
    cePrototypeSection* section = prototype ? prototype->GetSection(stoPsWorkerBarrack::E_SECTION_TYPE, true) : nullptr;
    m_pProto = dynamic_cast<stoPsWorkerBarrack*>(section);
    // Without a section the type list is empty: the barrack still gets its full number of records,
    // but its total of places is 0.
    SetWorkerTypes(m_pProto ? m_pProto->GetTypes() : oxVector<stoBarrackTypeProto>());
    return true;
}

bool stoCoWorkerBarrack::OnDestroy()
{
    // Comes first, while the records still hold their workers and their link.
    stoTouristManager::s_ForgetDestroyed(this);
    ceComponent::OnDestroy();
    SetTouristSet(nullptr);
    m_pAlert = nullptr;
    m_strShownAlert.Clear();
    return true;
}

void stoCoWorkerBarrack::SetTouristSet(stoTouristSet* set)
{
    // The barrack's link and its records' links must stay the same; each record moves its own
    // figures between the sets.
    m_pSet = set;
    for (stoBarrackWorkerType& record : m_vWorkerTypes)
        record.SetTouristSet(set);
}

void stoCoWorkerBarrack::ForgetTouristSet(const stoTouristSet* set)
{
    if (!set || m_pSet != set)
        return;
    // Only the pointers are dropped. SetTouristSet(nullptr) would call the set to take the figures
    // back. A barrack linked to another set is left as it is.
    m_pSet = nullptr;
    for (stoBarrackWorkerType& record : m_vWorkerTypes)
        record.ForgetTouristSet();
}

void stoCoWorkerBarrack::Refresh()
{
    ceEntity* entity = GetEntity();
    const auto* agent =
        entity ? static_cast<const sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
               : nullptr;
    if (!agent)
        return;
    // The set is looked up by the name of the company's gem. Without an agent or a tourism manager
    // the present link stays.
    const sgmCompany* company = agent->GetCompany();
    const sgmGemManager* gem = company ? company->GetGemManager() : nullptr;
    const stoTouristManager* tourism = stoTouristManager::s_FindInstance();
    // Without a set of that name the barrack keeps the link it has.
    if (stoTouristSet* set = tourism ? tourism->GetTouristSet(gem ? gem->GetGemName() : oxFixedString("")) : nullptr)
        SetTouristSet(set);
}

// The saved chunk holds no link to a set, so it is looked up again here.
void stoCoWorkerBarrack::PostLoad(cbSave*) { Refresh(); }

stoBarrackWorkerType* stoCoWorkerBarrack::FindWorkerType(u32 typeId)
{
    // The first match wins: if two records share a type id, the later one is not reached. The
    // pointer leads into the vector and must not be kept across a rebuild or load.
    for (stoBarrackWorkerType& record : m_vWorkerTypes)
        if (record.m_uTypeId == typeId)
            return &record;
    return nullptr;
}

bool stoCoWorkerBarrack::CanHireWorkers(u32 typeId, u32 count) const
{
    const stoBarrackWorkerType* record = FindWorkerType(typeId);
    // The link to a set is not tested here, though AddWorkers also needs it, so a true answer does
    // not promise that the hire succeeds.
    return IsOperational() && record && record->GetFree() >= count;
}

bool stoCoWorkerBarrack::ChangeWorkers(u32 typeId, u32 count, bool hire, bool anyService)
{
    // anyService passes over the operational test. The record decides next, and if it refuses,
    // neither the totals nor the messages change.
    stoBarrackWorkerType* record = anyService || IsOperational() ? FindWorkerType(typeId) : nullptr;
    if (!record || !(hire ? record->AddWorkers(count) : record->RemoveWorkers(count)))
        return false;
    // Kept so that UpdateSimInfo can tell which way the total went: hiring 3 with 5 present leaves
    // 5 here against 8 and posts the hired message.
    m_uPreviousWorkers = m_uCurrentWorkers;
    // The totals stay within 0 and the places whatever an old save held.
    if (hire)
        m_uCurrentWorkers = count > 0xFFFFFFFFu - m_uCurrentWorkers ? 0xFFFFFFFFu : m_uCurrentWorkers + count;
    else
        m_uCurrentWorkers = m_uCurrentWorkers > count ? m_uCurrentWorkers - count : 0u;
    // UpdateSimInfo does not read its argument, so the value has no effect.
    const u32 turn = 0;
    UpdateSimInfo(&turn);
    return true;
}

bool stoCoWorkerBarrack::HireWorkers(u32 typeId, u32 count) { return ChangeWorkers(typeId, count, true, false); }

bool stoCoWorkerBarrack::FireWorkers(u32 typeId, u32 count) { return ChangeWorkers(typeId, count, false, false); }

// Unlike FireWorkers, this also works while the barrack is not operational, so workers can be
// returned whatever its state.
bool stoCoWorkerBarrack::GiveBackWorkers(u32 typeId, u32 count) { return ChangeWorkers(typeId, count, false, true); }

void stoCoWorkerBarrack::ReleaseWorkers()
{
    stoTouristManager* tourism = stoTouristManager::s_FindInstance();
    if (!tourism)
        return;
    // Hands the manager each record that still has workers, with their number; the counts are not
    // changed in this method.
    for (stoBarrackWorkerType& record : m_vWorkerTypes)
        if (record.m_uCurrentWorkers > 0)
            tourism->RelocateWorkers(record.m_uCurrentWorkers, &record);
}

saCoSimAlert* stoCoWorkerBarrack::FindAlert()
{
    // The component is looked up until it is found, then kept until OnDestroy clears it.
    if (!m_pAlert && GetEntity())
        m_pAlert = static_cast<saCoSimAlert*>(GetEntity()->GetComponent(kBarrackAlertType));
    return m_pAlert;
}

void stoCoWorkerBarrack::ClearShownAlert()
{
    if (!m_strShownAlert.IsEmpty() && FindAlert())
        m_pAlert->Remove(oxFixedString(m_strShownAlert.c_str()));
    // Cleared even when no alert component was found, so that SetAlert sees a free slot again.
    m_strShownAlert.Clear();
}

void stoCoWorkerBarrack::SetAlert(const char* name, bool on)
{
    saCoSimAlert* alert = FindAlert();
    if (!alert)
        return;
    // One alert is remembered at a time and the first one asked for wins. With both coverages
    // short, UpdateSimInfo asks for electricity first; the waste call then finds the slot taken
    // and only removes its own alert if it is listed.
    if (on && m_strShownAlert.IsEmpty())
    {
        m_strShownAlert = name;
        alert->Add(oxFixedString(name), nullptr);
        return;
    }
    // Compared as text first: an alert that is not shown needs no interned name.
    for (const saSimAlert& shown : alert->GetAlerts())
        if (std::strcmp(shown.GetName().c_str(), name) == 0)
        {
            alert->Remove(oxFixedString(name));
            // Leaves at once, because Remove may change the list being walked.
            break;
        }
}

void stoCoWorkerBarrack::UpdateSimInfo(const u32*)
{
    ceEntity* entity = GetEntity();
    ceComponent* simInfo = entity ? entity->GetComponent(kBarrackSimInfoType) : nullptr;
    if (!simInfo)
        return;
    // Each pass starts from nothing: old messages and the shown alert go first, then what applies
    // now is posted.
    if (sbSimLinks::s_Get().m_pfnClearSimInfo)
        sbSimLinks::s_Get().m_pfnClearSimInfo(simInfo);
    // Must precede the SetAlert calls below, which add an alert only while none is remembered.
    ClearShownAlert();
    const auto* state =
        static_cast<const scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    if (state && state->GetState() == scnEConstructionState_NORMAL && m_uMaxWorkers > m_uCurrentWorkers)
        PostBarrackMessage(simInfo, "GEMSKI_BARRACK_NOT_FULL");
    // Only exactly 100 counts as covered; 99.9 still posts the message and asks for the alert.
    const bool needElectricity = m_fElecCoverage != 100.0f;
    const bool needWaste = m_fWasteCoverage != 100.0f;
    if (needElectricity)
        PostBarrackMessage(simInfo, "GEMSKI_NEED_ELECTRICITY");
    if (needWaste)
        PostBarrackMessage(simInfo, "GEMSKI_NEED_WASTESTATION");
    if (m_uPreviousWorkers > m_uCurrentWorkers)
        PostBarrackMessage(simInfo, "GEMSKI_BARRACK_WORKER_FIRED");
    else if (m_uPreviousWorkers < m_uCurrentWorkers)
        PostBarrackMessage(simInfo, "GEMSKI_BARRACK_WORKER_HIRED");
    // Made equal after the comparison, so the hired or fired message lasts for one pass: the next
    // pass clears it and finds no change.
    m_uPreviousWorkers = m_uCurrentWorkers;
    SetAlert("GemNeedElectricity", needElectricity);
    SetAlert("GemNeedWasteTreatment", needWaste);
}

void stoCoWorkerBarrack::FillLuaInfo(lua_State* L) const
{
    // The caller's table is on top of the stack and its index is taken before anything is pushed.
    const s32 parent = lua_gettop(L);
    lua_newtable(L);
    const s32 table = lua_gettop(L);
    lua_newtable(L);
    const s32 workers = lua_gettop(L);
    for (size_t i = 0; i < m_vWorkerTypes.size() && i < E_WORKER_TYPES; ++i)
    {
        lua_newtable(L);
        const s32 entry = lua_gettop(L);
        SetBarrackLuaNumber(L, entry, "Current", (lua_Number)m_vWorkerTypes[i].m_uCurrentWorkers);
        SetBarrackLuaNumber(L, entry, "Max", (lua_Number)m_vWorkerTypes[i].m_uMaxWorkers);
        SetBarrackLuaNumber(L, entry, "Type", (lua_Number)m_vWorkerTypes[i].m_uTypeId);
        // Lua lists start at 1, so record 0 becomes Workers[1]. The call also pops the entry,
        // leaving the stack ready for the next one.
        lua_rawseti(L, workers, (s32)i + 1);
    }
    lua_setfield(L, table, "Workers");
    SetBarrackLuaNumber(L, table, "Max", (lua_Number)m_uMaxWorkers);
    SetBarrackLuaNumber(L, table, "Current", (lua_Number)m_uCurrentWorkers);
    SetBarrackLuaNumber(L, table, "ElecCoverage", (lua_Number)m_fElecCoverage);
    SetBarrackLuaNumber(L, table, "WasteCoverage", (lua_Number)m_fWasteCoverage);
    lua_setfield(L, parent, "GemBarrack");
}

void stoCoWorkerBarrack::OnMessage(s32, const cmeMessage& message)
{
    const s32 type = message.GetType();
    if (type == kBarrackMessageBuilt)
    {
        // Looked up only when there is no link, so a set given earlier is kept.
        if (!m_pSet)
            Refresh();
        ceEntity* entity = GetEntity();
        const auto* state = entity ? static_cast<const scnCoConstructionState*>(
                                         entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE))
                                   : nullptr;
        // The follow-up message goes out only if the construction state is already normal, and
        // only while a messenger exists.
        if (state && state->GetState() == scnEConstructionState_NORMAL)
            if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
                messenger->Send(cmeMessage(kBarrackMessageWorks, entity));
    }
    else if (type == kBarrackMessageLuaInfo)
    {
        lua_State* L = message.GetParam<lua_State*>(0);
        // The message must leave a table on top of the stack; anything else is ignored, since
        // lua_setfield needs a table to write to.
        if (L && lua_istable(L, -1))
            FillLuaInfo(L);
    }
}

bool stoCoWorkerBarrack::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoCoWorkerBarrack::Serialize");
    const bool loading = io.IsLoading();
    if (loading && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    const u16 version = io.GetVersion();
    // Later versions put their fields in front, so this order is the chunk's layout. A version 3
    // chunk starts with these, a version 2 chunk with the totals below, and a version 1 chunk goes
    // straight to the record count.
    if (version >= 3)
        stoFieldBlock().Add(m_uPreviousWorkers).F32(m_fElecCoverage, 0.0f).F32(m_fWasteCoverage, 0.0f).Transfer(io);
    if (version >= 2)
        stoFieldBlock().Add(m_uCurrentWorkers).Add(m_uMaxWorkers).Transfer(io);
    if (version < 1)
        return io.IsOk();
    // Brings the records to the fixed number, so that is the count a save writes.
    ResizeRecords();
    u32 count = (u32)m_vWorkerTypes.size();
    // A count refused here ends the load before any storage is made for it, with the present
    // records untouched.
    if (!io.Count(count, kBarrackRecordChunkBytes, "worker types"))
        return false;
    if (!loading)
    {
        for (stoBarrackWorkerType& record : m_vWorkerTypes)
            record.Serialize(stream);
        return io.IsOk();
    }
    // The records read unlinked, then take the barrack's link.
    stoTouristSet* set = m_pSet;
    // The present records withdraw their figures now, before they are replaced.
    SetTouristSet(nullptr);
    oxVector<stoBarrackWorkerType> read(count);
    bool ok = true;
    for (u32 i = 0; i < count && ok; ++i)
        if (!read[i].Serialize(stream))
        {
            // Keeps what was read before the damage: a failure at record 2 keeps records 0 and 1.
            // The load still runs to its end, so the link is restored, and then returns false.
            read.resize(i);
            ok = io.Fail("holds a damaged worker type");
        }
    // Records past the section's types hold nothing.
    const size_t designed = m_pProto ? m_pProto->GetTypes().size() : (size_t)E_WORKER_TYPES;
    if (read.size() > E_WORKER_TYPES)
        read.resize(E_WORKER_TYPES);
    for (size_t i = designed; i < read.size(); ++i)
        read[i] = stoBarrackWorkerType();
    // Done while the read records are unlinked, so no statistics see the uncut places.
    KeepPlacesWithin32Bits(read, "stoCoWorkerBarrack::Serialize");
    m_vWorkerTypes = read;
    // The assigned copies have the owner of the read records, so this makes the barrack their
    // owner and pads a short list.
    ResizeRecords();
    // Only now do the loaded figures enter the set's statistics.
    SetTouristSet(set);
    return ok && io.IsOk();
}
