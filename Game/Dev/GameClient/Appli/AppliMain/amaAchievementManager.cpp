/*
 * Unlocks go to Steam's user stats at once, while the store that follows waits on a flag shared by
 * the whole process. Unlock raises the flag and StoreStep lowers it, so the two have no other
 * link. The object itself holds no achievement state; it only registers the script functions and
 * records itself as the single instance.
 */
#include "amaAchievementManager.h"

#include "oxLog.h"
#include "oxMem.h"
#include "tfSteamApi.h"

amaAchievementManager* amaAchievementManager::ms_pThis = nullptr;

namespace
{
// Process-wide: the session holds achievements not yet stored.
bool s_bStorePending = false;
} // namespace

amaAchievementManager::amaAchievementManager()
{
    OX_ASSERT_TEXT(ms_pThis == nullptr, "", "ms_pThis == NULL", "%s", "");
    ms_pThis = this;
}

amaAchievementManager::~amaAchievementManager()
{
    // Only the recorded instance clears the pointer; destroying another one leaves the record as
    // it was.
    if (ms_pThis == this)
        ms_pThis = nullptr;
}

ascScriptBaseAPI* amaAchievementManager::s_Create() { return OX_NEW(1) amaAchievementManager(); }

bool amaAchievementManager::Register()
{
    RegisterTable("SteamAchievement");
    RegisterFunction("SteamAchievement", "Unlock", &amaAchievementManager::Unlock);
    return ascScriptBaseAPI::Register();
}

void amaAchievementManager::Unlock(const char* name)
{
    if (ISteamUserStats* stats = SteamUserStats())
        stats->SetAchievement(name); // an unknown name changes nothing; the answer is not needed
    s_bStorePending = true;
}

void amaAchievementManager::StoreStep()
{
    if (!s_bStorePending)
        return;
    if (ISteamUserStats* stats = SteamUserStats())
        if (stats->StoreStats())
            s_bStorePending = false;
}

bool amaAchievementManager::s_IsStorePending() { return s_bStorePending; }
