// The residences under construction: the homes whose construction state is
// CONSTRUCTING, rebuilt after a load, kept without finished or removed ones at each
// clock bookkeeping, and counted per richness level with their capacities.
#include <algorithm>

#include "ceEntity.h"
#include "pesManagerCitizen.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sczCitizenManager.h"
#include "sczCoCitizenHome.h"
#include "sczCoSatisfaction.h"
#include "sczLiveComponents.h"

namespace
{
// Null for a state without an entity or whose entity has no home, such as a bare zone.
sczCoCitizenHome* pesResidenceHome(const scnCoConstructionState* state)
{
    ceEntity* entity = state ? state->GetEntity() : nullptr;
    return entity ? static_cast<sczCoCitizenHome*>(entity->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE)) : nullptr;
}
} // namespace

// True only when the entry is new. A second entry for the same state would make
// CountResidencesUnderConstruction count its home and places twice.
bool pesManagerCitizen::AddResidenceUnderConstruction(scnCoConstructionState* state)
{
    if (!state || std::find(m_vpResidencesUnderConstruction.begin(), m_vpResidencesUnderConstruction.end(), state) !=
                      m_vpResidencesUnderConstruction.end())
        return false;
    m_vpResidencesUnderConstruction.push_back(state);
    return true;
}

// Starts from an empty list and goes through the satisfaction components to find the entities,
// keeping those that have a home and are being built. Without a citizen manager the list stays
// empty.
void pesManagerCitizen::RebuildResidencesUnderConstruction()
{
    m_vpResidencesUnderConstruction.clear();
    if (!m_pCitizenManager)
        return;
    for (sczCoSatisfaction* satisfaction : m_pCitizenManager->GetSatisfactions())
    {
        ceEntity* entity = satisfaction ? satisfaction->GetEntity() : nullptr;
        if (!entity || !entity->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE))
            continue;
        auto* state =
            static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
        if (state && state->GetState() == scnEConstructionState_CONSTRUCTING)
            AddResidenceUnderConstruction(state);
    }
}

// Compacts the list in place and keeps its order: from A, B, C with B finished, C moves to the
// second slot and the size becomes 2. The write position can't pass the read position, so no entry
// is overwritten before it is read.
void pesManagerCitizen::DropFinishedResidences()
{
    if (m_vpResidencesUnderConstruction.empty())
        return;
    // An entry whose component is gone is never read: only live states of the pool are.
    const sczLiveComponents live("SCNCOCONSTRUCTIONSTATE");
    u32 kept = 0;
    // The pool test has to come first, since the two calls after it read the component itself.
    for (scnCoConstructionState* state : m_vpResidencesUnderConstruction)
        if (live.Has(state) && state->IsEnabled() && state->GetState() == scnEConstructionState_CONSTRUCTING)
            m_vpResidencesUnderConstruction[kept++] = state;
    m_vpResidencesUnderConstruction.resize(kept);
}

// A negative richness counts all levels. Two homes for 4 and 6 citizens give 2, with 10 written to
// capacity when it is asked for. The entries are read directly, so removed ones must have been
// dropped by DropFinishedResidences beforehand.
u32 pesManagerCitizen::CountResidencesUnderConstruction(s32 richness, u32* capacity) const
{
    u32 count = 0, places = 0;
    for (const scnCoConstructionState* state : m_vpResidencesUnderConstruction)
    {
        const sczCoCitizenHome* home = pesResidenceHome(state);
        // Entries without a home are left out of both sums, and the sign is tested before richness
        // is compared as unsigned.
        if (!home || (richness >= 0 && home->GetRichnessId() != (u32)richness))
            continue;
        ++count;
        places += home->GetMaxCitizen();
    }
    if (capacity)
        *capacity = places;
    return count;
}
