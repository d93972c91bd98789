#pragma once
// The residence world for the migration rules: objectives all 0, and unemployment
// never stopping immigration.
#include "pesResidenceWorld.h"

class MigrationWorld : public pesResidenceWorld
{
protected:
    void SetUp() override
    {
        pesResidenceWorld::SetUp();
        SetObjectives(0, 0, 0);
        for (u32& max : m_pParams->m_auJoblessMax)
            max = 1000;
    }
    // A zone or residence candidate of the richness id with that attractiveness.
    sczCoSatisfaction* Candidate(ceEntity* entity, f32 attractiveness)
    {
        sczCoSatisfaction* satisfaction = Satisfaction(entity);
        satisfaction->m_fAttractiveness = attractiveness;
        return satisfaction;
    }
    u32 Citizens(u32 richness) const { return (u32)m_pManager->GetCitizensOfRichness(richness).size(); }
};
