/*
 * Builds the piste filters from one table and removes them by the same table, so a row's
 * registration name serves both ways. Each row chooses the slope or the colour class and supplies
 * name, width and height offset; the light flag is used for slope rows alone. A filter is fully
 * configured before its ownership moves to the manager.
 */
#include "pesPisteFilters.h"

#include <memory>

#include "dtrTrackManager.h"
#include "pesTrackFilterSkiPisteBase.h"

const pesPisteFilterRow k_aPesPisteFilters[4] = {
    {"SkiPisteColor", "SkiPisteColorFilter", false, 10.0f, 0.25f, false},
    {"SkiPisteColorWide", "SkiPisteColorFilterWide", false, 30.0f, 1.8f, false},
    {"SkiPisteSlope", "SkiPisteSlopeFilter", true, 10.0f, 0.25f, false},
    {"SkiPisteSlopeLight", "SkiPisteSlopeFilterLight", true, 10.0f, 0.25f, true},
};

bool pesRegisterPisteFilters(dtrTrackManager& manager)
{
    bool all = true;
    for (const pesPisteFilterRow& row : k_aPesPisteFilters)
    {
        std::unique_ptr<pesTrackFilterSkiPisteBase> filter;
        if (row.m_bSlope)
        {
            auto slope = std::make_unique<pesTrackFilterSkiPisteSlope>();
            slope->SetLight(row.m_bLight);
            filter = std::move(slope);
        }
        else
            filter = std::make_unique<pesTrackFilterSkiPisteColor>();
        filter->SetName(oxFixedString(row.m_szFilterName));
        filter->SetWidth(row.m_fWidth);
        filter->SetHeightOffset(row.m_fHeightOffset);
        // RegisterFilter stands left of the && so that it runs for every row. The other way round,
        // one refusal would leave the remaining filters unregistered.
        all = manager.RegisterFilter(row.m_szRegistered, std::move(filter)) && all;
    }
    return all;
}

void pesUnregisterPisteFilters(dtrTrackManager& manager)
{
    for (const pesPisteFilterRow& row : k_aPesPisteFilters)
        manager.UnregisterFilter(row.m_szRegistered);
}

void pesRegisterPisteFiltersWithDisplay()
{
    if (dtrTrackManager* manager = dtrTrackManager::s_FindInstance())
        pesRegisterPisteFilters(*manager);
}

void pesUnregisterPisteFiltersWithDisplay()
{
    if (dtrTrackManager* manager = dtrTrackManager::s_FindInstance())
        pesUnregisterPisteFilters(*manager);
}
