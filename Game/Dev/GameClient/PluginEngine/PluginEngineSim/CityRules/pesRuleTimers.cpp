/*
 * Compares the time manager's active timer with its city timer for the shared rules, and takes
 * random draws from the active one. Both functions accept a null manager and keep no state of
 * their own.
 */
#include "pesRuleTimers.h"

#include "oxLog.h"
#include "scTimeManager.h"
#include "scTimer.h"

bool pesCheckRuleTimers(scTimeManager* timeManager, const char* operation)
{
    scTimer* active = timeManager ? timeManager->GetActiveTimer() : nullptr;
    scTimer* city = timeManager ? timeManager->GetCityTimer() : nullptr;
    OX_ASSERT_TEXT(active && city, "SIM", "( m_pTimeManager->GetActiveTimer() && m_pTimeManager->GetCityTimer() )",
                   "%s : NULL active or/and city timer", operation);
    // The next assertion's text reads both timers' names, so a null one has to leave here.
    if (!active || !city)
        return false;
    OX_ASSERT_TEXT(active == city, "SIM", "( m_pTimeManager->GetActiveTimer() == m_pTimeManager->GetCityTimer() )",
                   "%s : Bad active timer => %s instead of %s", operation, active->GetName().c_str(),
                   city->GetName().c_str());
    return true;
}

u32 pesNextRuleDraw(scTimeManager* timeManager)
{
    scTimer* active = timeManager ? timeManager->GetActiveTimer() : nullptr;
    return active ? active->GetRandom() : 0u;
}
