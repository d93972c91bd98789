/*
 * Records one gem's company money and tourist figures, refreshed from the live managers on each
 * Update and kept through save and load. Update needs a bound manager with a company account; it
 * clears the tourist records, then gathers tourists and after them hotels, which add to the same
 * records. Richness ids count from 1, while TouristRichness is indexed from 0. The gem's name ties
 * the record to the active timer, to its text and Lua keys, and back to its manager after loading.
 */
#include "scHistoGemTourism.h"

#include <cmath>
#include <string>

#include <lua.h>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "scBudgetStream.h"
#include "scCompanyAccount.h"
#include "scHistoChunk.h"
#include "scHistoLua.h"
#include "scHistoTextWriter.h"
#include "scTimeManager.h"
#include "scuCultureManager.h"
#include "sgmCityGemsManager.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "stoCoTourist.h"
#include "stoCoTouristHotel.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

namespace
{
// The gem manager of that gem name among the city's, or null.
sgmGemManager* GemManagerNamed(const oxFixedString& name)
{
    const sgmCityGemsManager* gems = sgmCityGemsManager::s_FindInstance();
    // An empty name is refused at once, so a record without a name cannot match a manager that has
    // none either.
    if (!gems || name.IsEmpty())
        return nullptr;
    for (sgmGemManager* manager : gems->GetGemManagers())
        if (manager && manager->GetGemName() == name)
            return manager;
    return nullptr;
}

std::string GemHistoKey(const char* prefix, const char* name) { return std::string(prefix ? prefix : "") + name; }
} // namespace

scHistoGemTourism::~scHistoGemTourism() = default;

void scHistoGemTourism::Init()
{
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    // Without a culture manager the list becomes empty, whereas FitRichness then leaves the size
    // alone and so keeps the loaded levels.
    TouristRichness.resize(cultures ? cultures->GetNbCultures() : 0);
}

void scHistoGemTourism::FitRichness()
{
    if (const scuCultureManager* cultures = scuCultureManager::s_FindInstance())
        TouristRichness.resize(cultures->GetNbCultures());
}

void scHistoGemTourism::Bind(sgmGemManager* manager)
{
    GemManager = manager;
    // Binding null drops the manager but keeps the name, so the record can still be dumped and
    // compared with the active timer.
    if (manager)
        GemName = manager->GetGemName();
}

bool scHistoGemTourism::IsActiveGem() const
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    // The empty test keeps a nameless record from counting as active when the timer name is empty
    // as well.
    return time && !GemName.IsEmpty() && time->GetActiveTimerName() == GemName;
}

scHistoTourist* scHistoGemTourism::RichnessRecord(u32 richnessId, const char* what)
{
    // Id 1 maps to index 0. Id 0 is refused first, as subtracting 1 from it would wrap around.
    if (richnessId >= 1 && richnessId <= TouristRichness.size())
        return &TouristRichness[richnessId - 1];
    // Update may come here for every tourist and hotel, so only the first unknown richness of this
    // record is logged.
    if (!m_bReportedRichness)
        OX_ERROR("SIM", "scHistoGemTourism::Update : %s of richness %u has no record of gem <%s>: counted in all only",
                 what, richnessId, GemName.c_str());
    m_bReportedRichness = true;
    return nullptr;
}

bool scHistoGemTourism::Update(u32, u32 step)
{
    const sgmCompany* company = GemManager ? GemManager->GetTopLevelCompany() : nullptr;
    const scCompanyAccount* account = company ? company->GetAccount() : nullptr;
    // Tested before any field changes. The false return makes scHistoGemBase::Update remove the
    // record.
    if (!account)
        return false;
    // Refreshed from the manager before the timer lookup, so that the timer is found or created
    // under the current name.
    GemName = GemManager->GetGemName();
    if (scTimeManager* time = scTimeManager::s_FindInstance())
        time->FindOrCreateTimer(GemName);
    // Has to run before Cash is overwritten, as Cash still holds the previous update's amount. If
    // that was 500 and the account now has 620, step 0 leaves LastCash 500 and Cash 620; later
    // steps of the turn do not touch LastCash.
    if (step == 0)
    {
        LastCash = Cash;
        LastCashFlow = CashFlow;
    }
    Cash = account->GetMoney();
    CashFlow = account->GetCashFlow();
    // The gathering below adds to these records, so without the reset each update would pile onto
    // the last one.
    TouristAll.Reset();
    for (scHistoTourist& record : TouristRichness)
        record.Reset();
    if (const stoTouristManager* tourism = stoTouristManager::s_FindInstance())
    {
        TouristAll.NbIncomingTourist = tourism->GetNbImmigrantSinceTurnStart();
        TouristAll.NbOutgoingTourist = tourism->GetNbEmigrantSinceTurnStart();
        for (u32 k = 1; k <= TouristRichness.size(); ++k)
        {
            TouristRichness[k - 1].NbIncomingTourist = tourism->GetNbImmigrantSinceTurnStartOfRichness(k);
            TouristRichness[k - 1].NbOutgoingTourist = tourism->GetNbEmigrantSinceTurnStartOfRichness(k);
        }
    }
    GatherTourists();
    GatherHotels();
    return true;
}

void scHistoGemTourism::GatherTourists()
{
    const stoTouristManager* tourism = stoTouristManager::s_FindInstance();
    const stoTouristSet* set = tourism ? tourism->GetCurrentTouristSet() : nullptr;
    if (!set)
        return;
    u32 counted = 0;
    // Runs parallel to TouristRichness: the number of rated tourists per level, needed as the
    // divisor of its average.
    std::vector<u32> perLevel(TouristRichness.size(), 0);
    for (stoCoTourist* tourist : set->GetTourists())
    {
        if (!tourist)
            continue;
        const stoStaySatisfaction& satisfaction = tourist->GetSatisfaction();
        // Unrated tourists (a negative stay value) are not counted; NaN neither.
        if (!(satisfaction.m_fStay >= 0.0f))
            continue;
        ++counted;
        scHistoTouristSatisfaction& all = TouristAll.Satisfaction;
        all.Stay += satisfaction.m_fStay;
        all.Hotel += satisfaction.m_fHotel;
        all.Activities += satisfaction.m_fActivities;
        // A tourist whose richness has no record still counts in the overall average, so the
        // levels need not add up to the total.
        if (scHistoTourist* level = RichnessRecord(tourist->GetRichnessId(), "a tourist"))
        {
            level->Satisfaction.Stay += satisfaction.m_fStay;
            level->Satisfaction.Hotel += satisfaction.m_fHotel;
            level->Satisfaction.Activities += satisfaction.m_fActivities;
            // The index is in range because RichnessRecord returned a record for this id.
            ++perLevel[tourist->GetRichnessId() - 1];
        }
    }
    // Turns sums into averages, 40 and 80 over two tourists giving 60. The count must not be 0,
    // which both uses check first.
    const auto divide = [](scHistoTouristSatisfaction& s, u32 n) {
        s.Stay /= (f32)n;
        s.Hotel /= (f32)n;
        s.Activities /= (f32)n;
    };
    if (counted > 0)
        divide(TouristAll.Satisfaction, counted);
    // Every level with a record is averaged, also past the game's four.
    for (size_t i = 0; i < perLevel.size(); ++i)
        if (perLevel[i] > 0)
            divide(TouristRichness[i].Satisfaction, perLevel[i]);
}

void scHistoGemTourism::GatherHotels()
{
    const stoTouristManager* tourism = stoTouristManager::s_FindInstance();
    const sgmCompany* company = GemManager ? GemManager->GetTopLevelCompany() : nullptr;
    if (!tourism || !company)
        return;
    oxVector<ceComponent*> hotels;
    tourism->CollectHotelsOfCompany(company, hotels);
    // Folds one hotel into a running average weighted by guests: 10 guests at 60, then 30 at 80,
    // give (600 + 2400) / 40 = 75. While NbTourist is 0 the old Stay has no weight, so the first
    // hotel with guests replaces the value left by GatherTourists.
    const auto addHotel = [](scHistoTourist& record, u32 slots, u32 tourists, f32 satisfaction) {
        record.HotelSlotCount += slots;
        // An empty hotel adds its slots but no rating; going on could divide 0 by 0.
        if (tourists == 0)
            return;
        const f32 before = (f32)record.NbTourist;
        record.Satisfaction.Stay =
            (record.Satisfaction.Stay * before + satisfaction * (f32)tourists) / (before + (f32)tourists);
        // Added after the average, which needs the guest count from before this hotel.
        record.NbTourist += tourists;
    };
    for (ceComponent* component : hotels)
    {
        // The list holds plain components; those that are not tourist hotels, and null entries,
        // give null here and are skipped.
        const auto* hotel = dynamic_cast<const stoCoTouristHotel*>(component);
        if (!hotel)
            continue;
        const u32 tourists = hotel->GetNbTourists();
        const u32 slots = hotel->GetMaxTourist();
        const f32 satisfaction = hotel->GetAverageTouristSatisfaction();
        addHotel(TouristAll, slots, tourists, satisfaction);
        if (scHistoTourist* level = RichnessRecord(hotel->GetRichness(), "a hotel"))
            addHotel(*level, slots, tourists, satisfaction);
    }
}

bool scHistoGemTourism::Serialize(oxStreamIO& stream, cbSave* save)
{
    OX_ASSERT_TEXT(save, "SIMTOURIST", "save", "scHistoGemTourism::Serialize NULL pointer!");
    if (!save)
        return false;
    // The stored reference: 0 for none, else found again by the gem name.
    u32 reference = 0;
    const bool ok = scHistoSerializeChunk(
        stream, *this, E_CHUNK_VERSION, "scHistoGemTourism::Serialize : damaged gem record",
        [&stream, save, &reference](scHistoGemTourism& r, u16 v) {
            // Version 2 put these two values in front of the version 1 fields, so the order of the
            // checks is the order in the stream.
            if (v >= 2 && !(scSerializeF64(stream, r.LastCash) && scSerializeF64(stream, r.LastCashFlow)))
                return false;
            if (v >= 1)
            {
                if (!scSerializeF64(stream, r.Cash) || !scSerializeF64(stream, r.CashFlow))
                    return false;
                // Loading only reads the number, because the gem name needed to find the manager
                // comes later in the chunk. Saving goes through the save's pointer handling only
                // on its own stream; any other stream gets 0, which loads as no manager.
                if (stream.IsLoading())
                {
                    if (stream.SerializeU32(reference) != 1)
                        return false;
                }
                else if (save->GetStream() == &stream)
                    save->SerializePointer(r.GemManager);
                else if (stream.SerializeU32(reference) != 1)
                    return false;
            }
            if (!r.GemName.Serialize(stream) || !r.TouristAll.Serialize(stream))
                return false;
            u32 count = (u32)r.TouristRichness.size();
            if (stream.SerializeU32(count) != 1)
                return false;
            if (stream.IsLoading())
            {
                // Checked before the assign, so that a count too large for the remaining data
                // allocates nothing.
                if (!scCountFits(stream, count, E_TOURIST_CHUNK_BYTES))
                    return false;
                r.TouristRichness.assign(count, scHistoTourist());
            }
            for (scHistoTourist& record : r.TouristRichness)
                if (!record.Serialize(stream))
                    return false;
            return true;
        });
    if (ok && stream.IsLoading())
    {
        // Runs after the chunk, when GemName is known. The stored number only tells whether there
        // was a manager; version 0 has none, so the pointer becomes null.
        GemManager = reference != 0 ? GemManagerNamed(GemName) : nullptr;
        // The number of cultures may differ from the saved one: three saved levels with four
        // cultures gain a default record, and surplus levels are dropped.
        FitRichness();
    }
    return ok;
}

void scHistoGemTourism::DumpUnder(const char* head, scHistoTextWriter& writer) const
{
    writer.PutDouble(GemHistoKey(head, "Cash").c_str(), Cash);
    writer.PutDouble(GemHistoKey(head, "CashFlow").c_str(), CashFlow);
    writer.PutDouble(GemHistoKey(head, "LastCashFlow").c_str(), LastCashFlow);
    TouristAll.Dump(GemHistoKey(head, "AllTourist:").c_str(), writer);
    for (size_t i = 0; i < TouristRichness.size(); ++i)
    {
        // Levels are numbered from 0 in the text, but from 1 in the Lua list.
        const std::string prefix = GemHistoKey(head, "TouristRichness") + std::to_string(i) + ":";
        TouristRichness[i].Dump(prefix.c_str(), writer);
    }
}

void scHistoGemTourism::Dump(const char* prefix, scHistoTextWriter& writer) const
{
    DumpUnder(GemHistoKey(prefix, (std::string(GemName.c_str()) + ":").c_str()).c_str(), writer);
    // The active gem is written a second time under a fixed key, so a reader can find it without
    // knowing its name.
    if (IsActiveGem())
        DumpUnder(GemHistoKey(prefix, "Active:").c_str(), writer);
}

void scHistoGemTourism::ExportInto(lua_State* L, s32 table) const
{
    scHistoSetInteger(L, table, "Cash", scHistoClampedInteger(Cash));
    scHistoSetInteger(L, table, "LastCash", scHistoClampedInteger(LastCash));
    scHistoSetInteger(L, table, "CashFlow", scHistoClampedInteger(CashFlow));
    scHistoSetInteger(L, table, "LastCashFlow", scHistoClampedInteger(LastCashFlow));
    scHistoPushSubTable(L, table, "TouristAll");
    TouristAll.GetLuaInfo(L, lua_gettop(L));
    // Removes the sub-table pushed above, so that the stack is level again before the list is
    // built.
    lua_pop(L, 1);
    lua_newtable(L);
    const s32 list = lua_gettop(L);
    for (size_t i = 0; i < TouristRichness.size(); ++i)
    {
        lua_newtable(L);
        TouristRichness[i].GetLuaInfo(L, lua_gettop(L));
        // Pops the level's table into the list, which keeps the list at its index for the next
        // round.
        lua_rawseti(L, list, (s32)i + 1);
    }
    lua_setfield(L, table, "TouristRichness");
}

void scHistoGemTourism::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    const s32 parent = scHistoAbsIndex(L, tableIndex);
    lua_newtable(L);
    ExportInto(L, lua_gettop(L));
    lua_setfield(L, parent, GemName.c_str());
    if (!IsActiveGem())
        return;
    // A second table is built instead of storing the first one twice, so a script changing
    // "Active" does not alter the entry under the gem's name.
    lua_newtable(L);
    ExportInto(L, lua_gettop(L));
    lua_setfield(L, parent, "Active");
}
