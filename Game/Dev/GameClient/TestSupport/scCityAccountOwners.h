#pragma once
// The owners the city account reads when it books its lines, as the game creates
// them: the culture manager (one culture per richness level with its standard
// salary), the history manager (whose current step holds the citizens of each
// level), and the transport, route and construction managers, empty. A test sets
// the citizens and salaries, or drops one owner to see the account without it.
#include <memory>
#include <vector>

#include "scHistoryManager.h"
#include "scnConstructionManager.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"

class scCityAccountOwners
{
public:
    // One culture per salary, richness ids 1, 2, ... in order.
    explicit scCityAccountOwners(const std::vector<f32>& salaries)
    {
        m_pCultures = std::make_unique<scuCultureManager>();
        for (u32 i = 0; i < (u32)salaries.size(); ++i)
        {
            scuConfigCulture culture;
            culture.m_uIndex = i;
            culture.m_uRichness = i + 1;
            culture.m_fStandardSalary = salaries[i];
            m_pCultures->AddConfigCulture(culture);
        }
        m_pHistory = std::make_unique<scHistoryManager>();
        m_pHistory->GetCityHistory().GetCurrentStep()->CitizenRichness.resize(salaries.size());
        m_pRoads = std::make_unique<stTransportManager>(nullptr);
        m_pRoutes = std::make_unique<stTransportRouteManager>();
        m_pConstruction = std::make_unique<scnConstructionManager>();
    }

    // The citizens of a richness level (from 1) in the history's current step.
    void SetCitizens(u32 richnessId, u32 count)
    {
        oxVector<scHistoCitizen>& records = m_pHistory->GetCityHistory().GetCurrentStep()->CitizenRichness;
        if (records.size() < richnessId)
            records.resize(richnessId);
        records[richnessId - 1].NbCitizen = count;
    }

    std::unique_ptr<scuCultureManager> m_pCultures;
    std::unique_ptr<scHistoryManager> m_pHistory;
    std::unique_ptr<stTransportManager> m_pRoads;
    std::unique_ptr<stTransportRouteManager> m_pRoutes;
    std::unique_ptr<scnConstructionManager> m_pConstruction;
};
