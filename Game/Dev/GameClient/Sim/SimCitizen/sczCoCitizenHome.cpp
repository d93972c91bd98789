/*
 * Keeps the residents of one home and derives its richness id and occupancy shares from that list.
 * Adding or removing a resident recomputes both and then refreshes the building's connected lines.
 * A run of departures instead marks the home and pays for one refresh at the end, through
 * RefreshAfterDepartures or RemoveMovedOutResidents. An empty home falls back to the richness of
 * its prototype section. The citizen's own home pointer is not written here, so callers must keep
 * the two sides in step.
 */
#include "sczCoCitizenHome.h"

#include <algorithm>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbCoEntityPosition.h"
#include "sbSimMessages.h"
#include "scuCultureManager.h"
#include "sczCitizenClock.h"
#include "sczCoCitizen.h"
#include "sczPsCitizenHome.h"
#include "sczSaveReferences.h"

namespace
{
scuCultureManager* sczCultures() { return scuCultureManager::s_FindInstance(); }
} // namespace

sczCoCitizenHome::sczCoCitizenHome() { BindPool("SCZCOCITIZENHOME"); }

sczCoCitizenHome::~sczCoCitizenHome() = default;

u32 sczCoCitizenHome::GetMaxCitizen() const { return m_pSection ? m_pSection->GetMaxCitizen() : 0u; }

// A home without a section is still created: richness 0 is then refused and reported by
// SetRichnessId, and GetMaxCitizen gives 0.
bool sczCoCitizenHome::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    m_vpResidents.reserve(4);
    const u32 cultures = sczCultures() ? sczCultures()->GetNbCultures() : 0u;
    // A table that already has one entry per culture keeps its values; another size starts again
    // at 0.
    if (m_vOccupancyByCulture.size() != cultures)
        m_vOccupancyByCulture.assign(cultures, 0.0f);
    m_pSection = prototype
                     ? static_cast<sczPsCitizenHome*>(prototype->GetSection(sczPsCitizenHome::E_SECTION_TYPE, true))
                     : nullptr;
    SetRichnessId(m_pSection ? m_pSection->GetRichness() : 0u);
    return true;
}

void sczCoCitizenHome::OnMessage(s32 code, const cmeMessage& message)
{
    if (code != 0 || message.GetType() != sbESimMessage_BUILDING_ACTIVITY)
        return;
    u32* flags = sbGetActivityFlags(message);
    if (flags && !m_vpResidents.empty())
        *flags |= sbEBuildingActivity_INHABITED;
}

bool sczCoCitizenHome::SetRichnessId(u32 richness) { return SetRichnessId(richness, sczCurrentTurn()); }

// The stamp is taken even when the id is refused, while the richness keeps its previous value.
bool sczCoCitizenHome::SetRichnessId(u32 richness, u32 turn)
{
    m_uRichnessStamp = turn;
    if (richness >= 1 && richness <= 4)
    {
        m_uRichness = richness;
        return true;
    }
    OX_ERROR_BUILD("Sim", "sczCoCitizenHome::SetRichnessId invalid richnessid");
    return false;
}

void sczCoCitizenHome::RefreshPosition()
{
    ceEntity* entity = GetEntity();
    if (auto* position =
            entity ? static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                   : nullptr)
        position->RefreshConnectedLines();
}

// Richness ids start at 1 and culture indices at 0, so id 3 takes the name of culture 2. Id 0 or
// no culture manager gives an empty name.
void sczCoCitizenHome::RefreshRichnessName()
{
    m_RichnessName =
        (sczCultures() && m_uRichness >= 1) ? sczCultures()->GetCultureFixedName(m_uRichness - 1) : oxFixedString();
}

// A null or already listed citizen changes nothing, so a resident counts once in the richness and
// occupancy.
void sczCoCitizenHome::AddResident(sczCoCitizen* citizen)
{
    if (!citizen || std::find(m_vpResidents.begin(), m_vpResidents.end(), citizen) != m_vpResidents.end())
        return;
    m_vpResidents.push_back(citizen);
    UpdateRichness();
    RefreshPosition();
}

void sczCoCitizenHome::RemoveResident(sczCoCitizen* citizen, bool refresh)
{
    auto it = std::find(m_vpResidents.begin(), m_vpResidents.end(), citizen);
    if (it == m_vpResidents.end())
        return;
    m_vpResidents.erase(it);
    // Until the pending refresh runs, the richness, the occupancy and the connected lines still
    // reflect the list before this removal.
    if (!refresh)
    {
        m_bRefreshPending = true;
        return;
    }
    UpdateRichness();
    RefreshPosition();
}

void sczCoCitizenHome::RefreshAfterDepartures()
{
    if (!m_bRefreshPending)
        return;
    m_bRefreshPending = false;
    UpdateRichness();
    RefreshPosition();
}

// True for the first call since ClearRunListed, so a run can add the home to its list once,
// however many residents leave it.
bool sczCoCitizenHome::MarkRunListed()
{
    if (m_bRunListed)
        return false;
    m_bRunListed = true;
    return true;
}

// Reads each listed citizen's home pointer, so citizens that moved out must still exist when this
// runs. Null entries go as well.
void sczCoCitizenHome::RemoveMovedOutResidents(u32 turn)
{
    m_uMovedOut = 0;
    m_vpResidents.erase(
        std::remove_if(m_vpResidents.begin(), m_vpResidents.end(),
                       [this](const sczCoCitizen* resident) { return !resident || resident->GetHome() != this; }),
        m_vpResidents.end());
    // With residents left, the richness has to be counted again; with no refresh pending,
    // RefreshAfterDepartures returns at once.
    if (!m_bRefreshPending || !m_vpResidents.empty())
        return RefreshAfterDepartures();
    // Left empty (the usual end of a run): the clock is not asked again.
    m_bRefreshPending = false;
    SettleEmpty(turn);
    RefreshPosition();
}

void sczCoCitizenHome::SettleEmpty(u32 turn)
{
    SetRichnessId(m_pSection ? m_pSection->GetRichness() : 0u, turn);
    UpdateOccupancy();
}

// Only the home's side is cleared: the citizens are not told and may still name this home.
void sczCoCitizenHome::ClearResidents()
{
    m_vpResidents.clear();
    SettleEmpty(sczCurrentTurn());
    RefreshPosition();
}

// The most frequent richness among the residents wins, and the current one is kept on a tie. With
// counts 2, 3, 3, 0 for ids 1 to 4, a home of richness 3 stays at 3, while one of richness 1
// becomes 2, the first id with a higher count.
void sczCoCitizenHome::UpdateRichness()
{
    if (m_vpResidents.empty())
        return SettleEmpty(sczCurrentTurn());
    const u32 cultures = sczCultures() ? sczCultures()->GetNbCultures() : 0u;
    // At least four slots, one for each id that SetRichnessId accepts, even without a culture
    // manager. Residents whose id falls outside the slots are not counted.
    oxVector<u32> counts(std::max(cultures, 4u), 0u);
    for (const sczCoCitizen* resident : m_vpResidents)
        if (resident && resident->GetRichnessId() >= 1 && resident->GetRichnessId() <= counts.size())
            ++counts[resident->GetRichnessId() - 1];
    // Starting from the current richness's own count, with a strict comparison below, is what
    // prevents a tie from changing the home and stamping a new turn.
    u32 best = (m_uRichness >= 1 && m_uRichness <= counts.size()) ? counts[m_uRichness - 1] : 0u;
    for (u32 i = 0; i < (u32)counts.size(); ++i)
        if (counts[i] > best)
        {
            SetRichnessId(i + 1);
            best = counts[i];
        }
    RefreshRichnessName();
    UpdateOccupancy();
}

void sczCoCitizenHome::UpdateOccupancy()
{
    if (m_vpResidents.empty())
    {
        // No resident of any culture: the occupancy and every share are 0 without
        // asking the section or the cultures.
        m_fOccupancy = 0.0f;
        std::fill(m_vOccupancyByCulture.begin(), m_vOccupancyByCulture.end(), 0.0f);
        return;
    }
    const u32 maxCitizen = GetMaxCitizen();
    // With 6 residents and room for 8 the occupancy is 0.75; a maximum of 0 gives 0 instead of a
    // division by zero.
    m_fOccupancy = maxCitizen ? (f32)m_vpResidents.size() / (f32)maxCitizen : 0.0f;
    scuCultureManager* cultures = sczCultures();
    for (u32 c = 0; c < (u32)m_vOccupancyByCulture.size(); ++c)
    {
        if (!maxCitizen || !cultures)
        {
            m_vOccupancyByCulture[c] = 0.0f;
            continue;
        }
        // A share counts residents by the culture's richness, not by their culture index. Cultures
        // of the same richness therefore get the same share, and the shares need not add up to the
        // overall occupancy.
        const u32 richness = cultures->GetCultureRichness(c);
        m_vOccupancyByCulture[c] = (f32)GetResidentCountByRichness(richness) / (f32)maxCitizen;
    }
}

f32 sczCoCitizenHome::GetOccupancy(s32 culture) const
{
    if (culture == -1)
        return m_fOccupancy;
    return (culture >= 0 && (u32)culture < m_vOccupancyByCulture.size()) ? m_vOccupancyByCulture[culture] : 0.0f;
}

// A token virtual job counts as a job here, since HasAnyJob covers both kinds.
u32 sczCoCitizenHome::GetJoblessResidentCount() const
{
    u32 count = 0;
    for (const sczCoCitizen* resident : m_vpResidents)
        if (resident && !resident->HasAnyJob())
            ++count;
    return count;
}

u32 sczCoCitizenHome::GetJoblessResidentCountOfRichness(u32 richness) const
{
    u32 count = 0;
    for (const sczCoCitizen* resident : m_vpResidents)
        if (resident && !resident->HasAnyJob() && resident->GetRichnessId() == richness)
            ++count;
    return count;
}

u32 sczCoCitizenHome::GetResidentCountByRichness(u32 richness) const
{
    u32 count = 0;
    for (const sczCoCitizen* resident : m_vpResidents)
        if (resident && resident->GetRichnessId() == richness)
            ++count;
    return count;
}

f32 sczCoCitizenHome::GetJoblessResidentRatio() const
{
    return m_vpResidents.empty() ? 0.0f : (f32)GetJoblessResidentCount() / (f32)m_vpResidents.size();
}

sczCoCitizen* sczCoCitizenHome::GetPoorestResident() const
{
    sczCoCitizen* poorest = nullptr;
    // The comparison accepts equality, so a later resident replaces an earlier one of the same
    // richness: with ids 2, 1, 3, 1 the fourth is returned.
    for (sczCoCitizen* resident : m_vpResidents)
        if (resident && (!poorest || resident->GetRichnessId() <= poorest->GetRichnessId()))
            poorest = resident;
    return poorest;
}

u32 sczCoCitizenHome::GetTurnsSinceRichnessStamp() const
{
    u32 turns = 0, steps = 0, total = 0;
    sczElapsedSince(m_uRichnessStamp, 0, turns, steps, total);
    return turns;
}

bool sczCoCitizenHome::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    const bool loading = stream.IsLoading();
    // The order of the fields is the chunk's layout. Each version appends to the one before, so a
    // version 1 chunk ends after the richness and the later members keep the values they had.
    bool ok = sczSerializeReferenceList(stream, save, tag, m_vpResidents);
    if (ok && version >= 1)
        ok = stream.SerializeU32(m_uRichness) == 1;
    if (ok && version >= 2)
        ok = m_vOccupancyByCulture.Serialize(stream) && stream.SerializeF32(m_fOccupancy) == 1;
    if (ok && version >= 3)
        ok = stream.SerializeU32(m_uRichnessStamp) == 1;
    if (!ok)
    {
        OX_ERROR("SIMCITIZEN", "sczCoCitizenHome::Serialize : the home's chunk (version %d) is unreadable",
                 (s32)version);
        // A failed save leaves the residents alone; a failed load empties the list, as its entries
        // may be only partly read.
        if (loading)
        {
            // The slots go away: no fixup may be left pointing into them.
            for (sczCoCitizen*& slot : m_vpResidents)
                if (save)
                    save->CancelPending(&slot);
            m_vpResidents.clear();
        }
        return false;
    }
    if (loading)
    {
        // An id the save should not hold is reported as bad data; 0 (not saved) takes the
        // section's richness quietly.
        if (m_uRichness > 4)
            OX_ERROR("SIMCITIZEN", "sczCoCitizenHome::Serialize : invalid richness id %u read", m_uRichness);
        if (m_uRichness < 1 || m_uRichness > 4)
        {
            // The section's own id is checked too, so a loaded home ends with an id from 1 to 4,
            // and with 1 when there is no usable section.
            const u32 section = m_pSection ? m_pSection->GetRichness() : 1u;
            m_uRichness = (section >= 1 && section <= 4) ? section : 1u;
        }
        RefreshRichnessName();
    }
    return true;
}
