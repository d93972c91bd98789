#pragma once
// One log line per turn of the city clock while "PluginEngineSim/TurnReport" is 1, taken at
// the turn's close (the budget's notice that it moved the turn's cash flow into the accounts):
// the citizens of each richness, arrivals and departures since the start, the jobless, the
// residences, the firms in business and bankrupt, the city's cash with the turn's income and
// expenses, and the main manager's traffic counts.
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"

struct cbSettingTable;

// The figures of one line, read from the city's managers; a missing manager gives zeros.
struct pesTurnFigures
{
    enum : u32
    {
        E_RICHNESS_COUNT = 4,
    };
    u32 m_uTurn = 0;
    u32 m_auCitizens[E_RICHNESS_COUNT] = {};
    u32 m_uArrived = 0;
    u32 m_uLeft = 0;
    u32 m_uJobless = 0;
    u32 m_uResidences = 0;
    u32 m_uFirmsActive = 0;
    u32 m_uFirmsBankrupt = 0;
    f64 m_dCash = 0.0;
    // The income and expenses the city account booked at the turn's close: the means of
    // the turn's samples, whose difference moved the cash into m_dCash.
    f64 m_dIncome = 0.0;
    f64 m_dExpense = 0.0;
    // Total, green, yellow, red and black road tracks; unknown without the main
    // manager's "Traffic" properties.
    bool m_bTrafficKnown = false;
    u32 m_auTraffic[5] = {};
    // The public-transport lines of every route gem, those in service (active, with
    // legs to drive) and the metres their legs run, the stops of the city and the
    // passengers boarding at them in the last count; left out of the line without the
    // route manager or when the city has neither lines nor stops.
    bool m_bTransitKnown = false;
    u32 m_uTransitLines = 0;
    u32 m_uTransitLinesInService = 0;
    u32 m_uTransitLength = 0;
    u32 m_uTransitStops = 0;
    u32 m_uTransitRiders = 0;
};

class pesTurnReport : public cmBaseManager, public cmManagerInstance<pesTurnReport>
{
public:
    static constexpr const char* s_szInstanceName = "pesTurnReport";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";

    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    pesTurnReport();
    ~pesTurnReport() override;

    // Reads "PluginEngineSim/TurnReport" (registered by the base).
    bool Init() override;
    // The budget's notice of a closed turn logs the line of that turn when the report is on.
    void OnNotify(s32 type, s32 param, void* data) override;

    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    // The lines logged so far by this report, oldest first.
    const std::vector<oxString>& GetLines() const { return m_vLines; }

    static pesTurnFigures s_Collect(u32 turn);
    // "Turn 3: citizens R1 2 R2 0 R3 0 R4 0, arrived 2, left 0, jobless 1, residences 1,
    // firms 1 active 0 bankrupt, cash 1000.00, traffic 4 total 3 green 1 yellow 0 red 0 black"
    // ("traffic unknown" without the counts), then in a city with transit lines or stops
    // ", transit lines 1 in service 1 length 718 m stops 4 riders 9".
    static oxString s_Format(const pesTurnFigures& figures);

private:
    bool m_bEnabled = false;
    std::vector<oxString> m_vLines;
};
