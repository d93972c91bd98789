#include "pesTurnReport.h"

#include <algorithm>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "cmNotificationIds.h"
#include "oxLog.h"
#include "pesManager.h"
#include "scBudgetManager.h"
#include "sczCitizenManager.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stGemRouteManager.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"

namespace
{
// The settings pesTurnReport reads.
constexpr cbSettingDecl kTurnReportSettings[] = {
    // 1: one log line per turn of the city clock.
    cbSettingDecl::Bool("PluginEngineSim/TurnReport", "0"),
};

// The lines have a log module of their own, so the log configuration can keep them alone.
const char* const kTurnReportModule = "TURNREPORT";

// The main manager's traffic counts, in the order of the line; false without a main manager.
bool ReadTraffic(u32 (&out)[5])
{
    pesManager* manager = pesManager::s_FindInstance();
    if (!manager)
        return false;
    const pesTraficStats& stats = manager->GetTraficStats();
    const u32 counts[5] = {stats.m_uTotalCount, stats.m_uGreenCount, stats.m_uYellowCount, stats.m_uRedCount,
                           stats.m_uBlackCount};
    std::copy(counts, counts + 5, out);
    return true;
}

// The lines of the route gems (those in service and the metres their legs run), the
// stops and the passengers boarding at them; false without the route manager or in a
// city with neither lines nor stops.
bool ReadTransit(pesTurnFigures& out)
{
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    if (!routes)
        return false;
    f64 length = 0.0;
    for (const stGemRouteManager* gem : routes->GetGemRouteManagers())
        for (const stCoTransportRoute* line : gem ? gem->GetRoutes() : oxVector<stCoTransportRoute*>())
        {
            if (!line)
                continue;
            ++out.m_uTransitLines;
            // A line with no leg to drive carries nobody, whatever its service state.
            const stCoPath* legs = line->GetPathComponent();
            if (line->IsInactive() || !legs || legs->GetPaths().empty())
                continue;
            ++out.m_uTransitLinesInService;
            length += (f64)line->GetLength();
        }
    out.m_uTransitLength = length > 0.0 && length < 4.0e9 ? (u32)(length + 0.5) : 0u;
    for (const stRouteStop* stop : routes->GetStops())
    {
        ++out.m_uTransitStops;
        for (u32 i = 0; stop && i < stop->GetRouteCount(); ++i)
            if (const stRouteStopLine* entry = stop->GetRouteEntry(i))
                out.m_uTransitRiders += entry->m_uBoarding;
    }
    return out.m_uTransitLines != 0 || out.m_uTransitStops != 0;
}
} // namespace

cbSettingTable pesTurnReport::s_GetSettings() { return cbMakeSettingTable(kTurnReportSettings); }

pesTurnReport::pesTurnReport() { m_sName = s_szInstanceName; }

pesTurnReport::~pesTurnReport() = default;

bool pesTurnReport::Init()
{
    const bool result = cmBaseManager::Init();
    const cbSettingDecl& setting = cbDeclared(kTurnReportSettings, "PluginEngineSim/TurnReport");
    bool enabled = false;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(setting, enabled);
    else
        cbReadSettingDefault(setting, enabled);
    m_bEnabled = enabled;
    return result;
}

void pesTurnReport::OnNotify(s32 type, s32 param, void* data)
{
    cmBaseManager::OnNotify(type, param, data);
    // A month's line tells its close: taken once the budget moved its cash flow into the accounts.
    if (type != E_NOTIFY_TURN_CLOSED || !m_bEnabled || param <= 0)
        return;
    const oxString line = s_Format(s_Collect(param > 0 ? (u32)param : 0u));
    OX_INFO(kTurnReportModule, "%s", line.c_str());
    m_vLines.push_back(line);
}

pesTurnFigures pesTurnReport::s_Collect(u32 turn)
{
    pesTurnFigures figures;
    figures.m_uTurn = turn;
    if (const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance())
    {
        for (u32 i = 0; i < pesTurnFigures::E_RICHNESS_COUNT; ++i)
            figures.m_auCitizens[i] = citizens->GetNbCitizenOfRichness(i + 1);
        figures.m_uArrived = citizens->GetNbImmigrantSinceStart();
        figures.m_uLeft = citizens->GetNbEmigrantSinceStart();
        figures.m_uJobless = (u32)citizens->GetJoblessCitizens().size();
        figures.m_uResidences = (u32)citizens->GetHomes().size();
    }
    if (scBudgetManager* budget = scBudgetManager::s_FindInstance())
    {
        figures.m_uFirmsActive = budget->GetFirmsInBusiness().Size();
        figures.m_uFirmsBankrupt = budget->GetBankruptFirms().Size();
        figures.m_dCash = budget->GetCash();
        // The figures that moved the cash at the close of the turn: the next line's cash
        // is this one's plus its income - expenses.
        figures.m_dIncome = budget->GetBookedTurnIncome();
        figures.m_dExpense = budget->GetBookedTurnExpense();
    }
    figures.m_bTrafficKnown = ReadTraffic(figures.m_auTraffic);
    figures.m_bTransitKnown = ReadTransit(figures);
    return figures;
}

oxString pesTurnReport::s_Format(const pesTurnFigures& f)
{
    oxString line;
    line.Format("Turn %u: citizens R1 %u R2 %u R3 %u R4 %u, arrived %u, left %u, jobless %u, residences %u, "
                "firms %u active %u bankrupt, cash %.2f income %.2f expenses %.2f, ",
                f.m_uTurn, f.m_auCitizens[0], f.m_auCitizens[1], f.m_auCitizens[2], f.m_auCitizens[3], f.m_uArrived,
                f.m_uLeft, f.m_uJobless, f.m_uResidences, f.m_uFirmsActive, f.m_uFirmsBankrupt, f.m_dCash, f.m_dIncome,
                f.m_dExpense);
    oxString traffic("traffic unknown");
    if (f.m_bTrafficKnown)
        traffic.Format("traffic %u total %u green %u yellow %u red %u black", f.m_auTraffic[0], f.m_auTraffic[1],
                       f.m_auTraffic[2], f.m_auTraffic[3], f.m_auTraffic[4]);
    line += traffic;
    if (f.m_bTransitKnown)
    {
        oxString transit;
        transit.Format(", transit lines %u in service %u length %u m stops %u riders %u", f.m_uTransitLines,
                       f.m_uTransitLinesInService, f.m_uTransitLength, f.m_uTransitStops, f.m_uTransitRiders);
        line += transit;
    }
    return line;
}
