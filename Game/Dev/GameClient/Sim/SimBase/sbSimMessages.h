#pragma once
// Simulation messages about citizens and buildings, and where their payloads lie:
// the messages' data is the entity concerned, and the object of the payload sits
// at offset 0 of the parameter block.
#include "cmeMessage.h"

enum sbESimMessage : s32
{
    sbESimMessage_CITIZEN_LEAVES_CITY = 0,  // data: the citizen's entity; no payload
    sbESimMessage_CITIZEN_HOME_CHANGED = 1, // data: the citizen's entity; payload: the home component or null
    sbESimMessage_CITIZEN_JOB_CHANGED = 2,  // data: the citizen's entity; payload: the job provider or null
    sbESimMessage_BUILDING_ACTIVITY = 18,   // data: the building's entity; payload: a u32 flag word
};

// Bits a building's components set in the flag word of the activity query.
enum : u32
{
    sbEBuildingActivity_HIRING = 0x1,
    sbEBuildingActivity_INHABITED = 0x2,
};

// The object of a citizen message (types 1 and 2).
inline void sbSetMessageObject(cmeMessage& message, void* object) { message.SetParam<void*>(0, object); }
inline void* sbGetMessageObject(const cmeMessage& message) { return message.GetParam<void*>(0); }

// The flag word of the activity query (type 18); null when none was given.
inline void sbSetActivityFlags(cmeMessage& message, u32* flags) { message.SetParam<u32*>(0, flags); }
inline u32* sbGetActivityFlags(const cmeMessage& message) { return message.GetParam<u32*>(0); }
