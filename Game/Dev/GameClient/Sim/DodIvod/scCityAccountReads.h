#pragma once
// What the city account reads of other owners when it books its lines, in one
// record: the cultures, the city history, the transport and construction
// managers, the import-export manager and the application. Each owner fills
// its entry when it provides the figure; tests fill the entries they need. An
// empty entry answers as its comment says.
#include "oxTypes.h"

struct scCityAccountReads
{
    enum : u32
    {
        E_GAME_RICHNESS_LEVELS = 4,
    };

    typedef u32 (*RichnessCountFn)();
    typedef u32 (*CitizenCountFn)(u32 richnessId);
    typedef f32 (*StandardSalaryFn)(u32 richnessId);
    typedef s64 (*NetworkUpkeepFn)();
    typedef f64 (*ZoneUpkeepFn)();
    typedef void (*UpdateFn)();
    typedef f64 (*ExpenseFactorFn)();

    // The culture manager's number of cultures. Empty: the game's four richness levels.
    RichnessCountFn m_pfnRichnessCount = nullptr;
    // "NbCitizen" of the city history's record of that richness. Empty: 0.
    CitizenCountFn m_pfnCitizenCount = nullptr;
    // "StandardSalary" of the culture of that richness. Empty: 0.
    StandardSalaryFn m_pfnStandardSalary = nullptr;
    // The road network's total upkeep (transport manager). Empty: 0.
    NetworkUpkeepFn m_pfnRoadUpkeep = nullptr;
    // The bus routes' total upkeep (route manager). Empty: 0.
    NetworkUpkeepFn m_pfnBusUpkeep = nullptr;
    // The zones' total upkeep (construction manager). Empty: 0.
    ZoneUpkeepFn m_pfnZoneUpkeep = nullptr;
    // The import-export manager's update. Empty: nothing runs.
    UpdateFn m_pfnImportExportUpdate = nullptr;
    // The application's global expense factor (main controller). Empty: 1.0.
    ExpenseFactorFn m_pfnExpenseFactor = nullptr;

    u32 GetRichnessCount() const { return m_pfnRichnessCount ? m_pfnRichnessCount() : E_GAME_RICHNESS_LEVELS; }
    u32 GetCitizenCount(u32 richnessId) const { return m_pfnCitizenCount ? m_pfnCitizenCount(richnessId) : 0; }
    f32 GetStandardSalary(u32 richnessId) const { return m_pfnStandardSalary ? m_pfnStandardSalary(richnessId) : 0.0f; }
    s64 GetRoadUpkeep() const { return m_pfnRoadUpkeep ? m_pfnRoadUpkeep() : 0; }
    s64 GetBusUpkeep() const { return m_pfnBusUpkeep ? m_pfnBusUpkeep() : 0; }
    f64 GetZoneUpkeep() const { return m_pfnZoneUpkeep ? m_pfnZoneUpkeep() : 0.0; }
    void UpdateImportExport() const
    {
        if (m_pfnImportExportUpdate)
            m_pfnImportExportUpdate();
    }
    f64 GetExpenseFactor() const { return m_pfnExpenseFactor ? m_pfnExpenseFactor() : 1.0; }

    // The record the owners and the tests fill.
    static scCityAccountReads& s_Get();
};
