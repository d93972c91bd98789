#pragma once
// Control of the headless Steam stand-in, for tests and the process entry.
#include <string>
#include <vector>

#include "tfSteamApi.h"

enum : AppId_t
{
    TF_STEAM_DEFAULT_APP_ID = 731400,
};

// SteamAPI_Init answers false while set.
void tfSteamSetInitFails(bool fails);
// Queues a callback record (copied) for the next SteamAPI_RunCallbacks.
void tfSteamQueueCallback(int number, const void* data, uint32 size);
// Back to the first state: not initialised, no queue, no registrations, no comment,
// default application id, counters 0, no achievement calls, stores accepted.
void tfSteamReset();
uint32 tfSteamGetRunCallbacksCount();
bool tfSteamIsInitialised();
void tfSteamSetAppId(AppId_t appId);
const char* tfSteamGetMiniDumpComment();
// The folder the answers come from ("<local app data>/<user folder>/steam").
std::string tfSteamGetFolder();

// ISteamUserStats: while set, StoreStats refuses (answers false) and counts the try.
void tfSteamSetRefuseStore(bool refuse);
// The names given to SetAchievement, in call order (also those it refused).
const std::vector<std::string>& tfSteamGetSetAchievementCalls();
// Calls of StoreStats, accepted or refused, and those accepted.
uint32 tfSteamGetStoreStatsCount();
uint32 tfSteamGetStoreStatsAccepted();
// Forgets the recorded achievement calls and counts.
void tfSteamClearUserStatsCalls();
