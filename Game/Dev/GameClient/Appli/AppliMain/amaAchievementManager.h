#pragma once
// The script table SteamAchievement: unlocking an achievement only marks the
// session's state as waiting to be stored; the script manager's per-frame
// update stores it through Steam once, whatever the number of unlocks.
#include "ascScriptBaseAPI.h"

class amaAchievementManager : public ascScriptBaseAPI
{
public:
    // Records the single instance (an assertion when one is already recorded).
    amaAchievementManager();
    ~amaAchievementManager() override;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();
    // The recorded instance, or null.
    static amaAchievementManager* s_GetInstance() { return ms_pThis; }

    bool Register() override;

    // SteamAchievement:Unlock(name): sets the achievement when Steam is there, and
    // in every case marks a store as pending.
    void Unlock(const char* name);

    // The store step of the script manager's update: when a store is pending and
    // Steam is there, asks it to store; an accepted store clears the mark, a
    // refused one leaves it for the next update.
    void StoreStep();
    static bool s_IsStorePending();

private:
    static amaAchievementManager* ms_pThis;
};
