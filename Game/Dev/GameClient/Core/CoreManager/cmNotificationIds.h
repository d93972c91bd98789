#pragma once
// The notification numbers managers send and answer (cmBaseManager::OnNotify),
// one list for every source that uses them.
#include "oxTypes.h"

enum cmENotificationId : s32
{
    E_NOTIFY_SCENE_CREATED = 4,
    E_NOTIFY_SCENE_DESTROY_PRE = 5,
    E_NOTIFY_SCENE_DESTROY_POST = 6,
    E_NOTIFY_NEW_TURN = 10,
    E_NOTIFY_ALL_IGNITED = 11,
    E_NOTIFY_LOAD_BEGIN = 13,
    E_NOTIFY_POINTERS_RESOLVED = 14,
    E_NOTIFY_POST_LOAD = 15,
    E_NOTIFY_LOAD_END = 21,
    E_NOTIFY_SAVE_BEGIN = 22,
    E_NOTIFY_SAVE_STEP = 23,
    E_NOTIFY_SAVE_END = 24,
    E_NOTIFY_SCENE_LOADED = 26,
    E_NOTIFY_NETWORK_ENTITIES = 27, // data: a std::vector<ceEntity*> whose lines were rebuilt
    E_NOTIFY_SCENE_LOAD_DONE = 28,
    E_NOTIFY_LEVEL_COLLISION = 30,
    E_NOTIFY_ACTIVE_TIMER = 32,
    E_NOTIFY_CALL_PRE = 34,
    E_NOTIFY_CALL_POST = 35,
    // The budget closed a turn of the city clock: its cash flow is in the accounts (param: that turn).
    E_NOTIFY_TURN_CLOSED = 40,
};
