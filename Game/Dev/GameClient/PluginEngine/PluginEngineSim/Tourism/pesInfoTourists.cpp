#include "pesInfoTourists.h"

#include <lua.h>

#include <cstdio>

#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "scuCultureManager.h"
#include "stoCoTourist.h"

MP_IMPLEMENT_PROPERTY_SET(psTouristInfo)
MP_IMPLEMENT_PROPERTY_ACCESSORS(psTouristInfo, GetProperties)
MP_IMPLEMENT_PROPERTY_SET(psGlobalTouristInfo)
MP_IMPLEMENT_PROPERTY_ACCESSORS(psGlobalTouristInfo, GetProperties)
MP_IMPLEMENT_DERIVED_PROPERTY_SET(pesInfoTourists, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(pesInfoTourists)

namespace
{
// The richness levels of the cultures; the four of the game before cultures are loaded.
constexpr u32 k_InfoDefaultNbRichness = 4;
u32 PesInfoNbRichness()
{
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    return cultures && cultures->GetNbRichness() > 0 ? cultures->GetNbRichness() : k_InfoDefaultNbRichness;
}
} // namespace

void psTouristSums::Clear() { *this = psTouristSums(); }

void psTouristSums::AddTourist(const stoCoTourist& tourist)
{
    const stoStay& stay = tourist.GetStay();
    ++m_uCurrentTotalTourists;
    m_dTotalSpentMoneySinceStart += stay.m_dInitialMoney - stay.m_dCurrentMoney;
    m_dTotalEndOfStayMoneySinceStart += stay.m_dCurrentMoney;
    m_fAvgStayStatisfaction += stay.m_Satisfaction.m_fStay;
    m_uAvgStayDuration += stay.m_uStayDayDuration;
}

void psTouristSums::Count(u32 step, u32 count, u32& latched, u32& running)
{
    if (step == 0)
    {
        latched = running;
        running = 0;
    }
    running += count;
}

void psTouristSums::ComputeAverages()
{
    const u32 n = m_uCurrentTotalTourists;
    if (n == 0)
        return;
    m_fAvgStayStatisfaction /= (f32)n;
    m_uAvgStayDuration /= n;
}

void psTouristInfo::s_FillPropertySet(mpPropertySet<psTouristInfo>& set)
{
    const u32 flags = mpEFlag_READONLY;
    set.AddVariable("RichnessId", &psTouristInfo::m_uRichnessId, flags, "");
    set.AddVariable("TotalSpentMoneySinceStart", &psTouristInfo::m_dTotalSpentMoneySinceStart, flags, "");
    set.AddVariable("TotalEndOfStayMoneySinceStart", &psTouristInfo::m_dTotalEndOfStayMoneySinceStart, flags, "");
    set.AddVariable("AvgStayStatisfaction", &psTouristInfo::m_fAvgStayStatisfaction, flags, "");
    set.AddVariable("AvgStayDuration", &psTouristInfo::m_uAvgStayDuration, flags, "");
    set.AddVariable("DayNbIncommingTourists", &psTouristInfo::m_uDayNbIncommingTourists, flags, "");
    set.AddVariable("DayNbFailedIncommingTourists", &psTouristInfo::m_uDayNbFailedIncommingTourists, flags, "");
    set.AddVariable("CurrentTotalTourists", &psTouristInfo::m_uCurrentTotalTourists, flags, "");
    set.AddVariable("AvgSpentMoney", &psTouristInfo::m_dAvgSpentMoney, flags, "");
}

void psTouristInfo::Clear(bool keepRichness)
{
    const u32 richness = keepRichness ? m_uRichnessId : 0;
    const u32 incoming = m_uTurnIncoming, failed = m_uTurnFailedIncoming;
    *this = psTouristInfo(richness);
    m_uTurnIncoming = incoming;
    m_uTurnFailedIncoming = failed;
}

void psTouristInfo::ComputeAverages()
{
    if (m_uCurrentTotalTourists > 0)
        m_dAvgSpentMoney = m_dTotalSpentMoneySinceStart / m_uCurrentTotalTourists;
    psTouristSums::ComputeAverages();
}

void psTouristInfo::ToLua(lua_State* L, s32 table) const
{
    pesInfoLuaInteger(L, table, "RichnessId", m_uRichnessId);
    pesInfoLuaNumber(L, table, "TotalSpentMoneySinceStart", m_dTotalSpentMoneySinceStart);
    pesInfoLuaNumber(L, table, "TotalEndOfStayMoneySinceStart", m_dTotalEndOfStayMoneySinceStart);
    pesInfoLuaNumber(L, table, "AvgStayStatisfaction", m_fAvgStayStatisfaction);
    pesInfoLuaInteger(L, table, "AvgStayDuration", m_uAvgStayDuration);
    pesInfoLuaInteger(L, table, "DayNbIncommingTourists", m_uDayNbIncommingTourists);
    pesInfoLuaInteger(L, table, "DayNbFailedIncommingTourists", m_uDayNbFailedIncommingTourists);
    pesInfoLuaInteger(L, table, "CurrentTotalTourists", m_uCurrentTotalTourists);
    pesInfoLuaNumber(L, table, "AvgSpentMoney", m_dAvgSpentMoney);
}

void psGlobalTouristInfo::s_FillPropertySet(mpPropertySet<psGlobalTouristInfo>& set)
{
    const u32 flags = mpEFlag_READONLY;
    set.AddVariable("TotalSpentMoneySinceStart", &psGlobalTouristInfo::m_dTotalSpentMoneySinceStart, flags, "");
    set.AddVariable("TotalEndOfStayMoneySinceStart", &psGlobalTouristInfo::m_dTotalEndOfStayMoneySinceStart, flags, "");
    set.AddVariable("AvgStayStatisfaction", &psGlobalTouristInfo::m_fAvgStayStatisfaction, flags, "");
    set.AddVariable("AvgStayDuration", &psGlobalTouristInfo::m_uAvgStayDuration, flags, "");
    set.AddVariable("TurnNbIncommingTourists", &psGlobalTouristInfo::m_uTurnNbIncommingTourists, flags, "");
    set.AddVariable("TurnNbFailedIncommingTourists", &psGlobalTouristInfo::m_uTurnNbFailedIncommingTourists, flags, "");
    set.AddVariable("CurrentTotalTourists", &psGlobalTouristInfo::m_uCurrentTotalTourists, flags, "");
}

void psGlobalTouristInfo::Clear()
{
    const u32 incoming = m_uTurnIncoming, failed = m_uTurnFailedIncoming;
    *this = psGlobalTouristInfo();
    m_uTurnIncoming = incoming;
    m_uTurnFailedIncoming = failed;
}

void psGlobalTouristInfo::ToLua(lua_State* L, s32 table) const
{
    pesInfoLuaNumber(L, table, "TotalSpentMoneySinceStart", m_dTotalSpentMoneySinceStart);
    pesInfoLuaNumber(L, table, "TotalEndOfStayMoneySinceStart", m_dTotalEndOfStayMoneySinceStart);
    pesInfoLuaNumber(L, table, "AvgStayStatisfaction", m_fAvgStayStatisfaction);
    pesInfoLuaInteger(L, table, "AvgStayDuration", m_uAvgStayDuration);
    pesInfoLuaInteger(L, table, "TurnNbIncommingTourists", m_uTurnNbIncommingTourists);
    pesInfoLuaInteger(L, table, "TurnNbFailedIncommingTourists", m_uTurnNbFailedIncommingTourists);
    pesInfoLuaInteger(L, table, "CurrentTotalTourists", m_uCurrentTotalTourists);
}

void pesInfoTourists::s_FillPropertySet(mpPropertySet<pesInfoTourists>& set)
{
    mpPropertySet<psTouristInfo>* rows = psTouristInfo::s_GetPropertySet();
    const u32 levels = PesInfoNbRichness();
    for (u32 i = 0; rows && i < levels; ++i)
    {
        char path[24];
        std::snprintf(path, sizeof(path), "Richness%u", i + 1);
        set.Aggregate(rows,
                      mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<pesInfoTourists, psTouristInfo>>(
                          &pesInfoTourists::m_vRows, i),
                      path);
    }
    if (mpPropertySet<psGlobalTouristInfo>* global = psGlobalTouristInfo::s_GetPropertySet())
        set.Aggregate(
            global,
            mpMakeAccessMethod<mpMemberAggregation<pesInfoTourists, psGlobalTouristInfo>>(&pesInfoTourists::m_oGlobal),
            "Global");
}

pesInfoTourists::pesInfoTourists() { m_sName = s_szClassName; }

pesInfoTourists::~pesInfoTourists() = default;

void pesInfoTourists::SetDomainName(const char* prefix) { m_sName = pesInfoDomainName(m_sName, prefix); }

bool pesInfoTourists::Init()
{
    const bool result = cmBaseManager::Init();
    ResetInfos();
    return result;
}

bool pesInfoTourists::Exit()
{
    const bool result = cmBaseManager::Exit();
    ResetInfos();
    return result;
}

void pesInfoTourists::ResetInfos()
{
    for (psTouristInfo& row : m_vRows)
        row.Clear(true);
    m_oGlobal.Clear();
}

void pesInfoTourists::CreateRows()
{
    if (!m_vRows.empty())
        return;
    const u32 levels = PesInfoNbRichness();
    for (u32 richness = 1; richness <= levels; ++richness)
        m_vRows.push_back(psTouristInfo(richness));
}

psTouristInfo* pesInfoTourists::RowAt(u32 richness)
{
    return richness >= 1 && richness <= (u32)m_vRows.size() ? &m_vRows[richness - 1] : nullptr;
}

void pesInfoTourists::AddTourist(const stoCoTourist* tourist)
{
    if (!tourist)
        return;
    CreateRows();
    const u32 richness = tourist->GetRichnessId();
    psTouristInfo* row = nullptr;
    for (psTouristInfo& candidate : m_vRows)
        if (candidate.m_uRichnessId == richness)
        {
            row = &candidate;
            break;
        }
    if (!row)
    {
        m_vRows.push_back(psTouristInfo(richness));
        row = &m_vRows.back();
    }
    row->AddTourist(*tourist);
    m_oGlobal.AddTourist(*tourist);
}

void pesInfoTourists::ComputeAverages()
{
    for (psTouristInfo& row : m_vRows)
        row.ComputeAverages();
    m_oGlobal.ComputeAverages();
}

void pesInfoTourists::AddIncomingTourists(u32 step, u32 richness, u32 count)
{
    m_oGlobal.AddIncoming(step, count);
    if (psTouristInfo* row = RowAt(richness))
        row->AddIncoming(step, count);
}

void pesInfoTourists::AddFailedIncomingTourists(u32 step, u32 richness, u32 count)
{
    m_oGlobal.AddFailedIncoming(step, count);
    if (psTouristInfo* row = RowAt(richness))
        row->AddFailedIncoming(step, count);
}

bool pesInfoTourists::ExportToLua(lua_State* L, s32 tableIndex)
{
    s32 parent = 0;
    const s32 info = pesInfoLuaOpen(L, tableIndex, parent);
    if (!info)
        return false;
    CreateRows();
    pesInfoLuaRows(L, info, "Richness", (u32)m_vRows.size(),
                   [this, L](u32 i, s32 table) { m_vRows[i].ToLua(L, table); });
    pesInfoLuaRecord(L, info, "Global", [this, L](s32 table) { m_oGlobal.ToLua(L, table); });
    pesInfoLuaClose(L, parent, s_szClassName);
    return true;
}
