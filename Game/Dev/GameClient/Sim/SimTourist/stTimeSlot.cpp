// An activity's opening slot; it carries the prefix of SimTransport but serves the tourist
// activities (see the header).
#include "stTimeSlot.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "stoRecordChunk.h"

MP_IMPLEMENT_PROPERTY_SET(stTimeSlot)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stTimeSlot, GetProperties)

void stTimeSlot::s_FillPropertySet(mpPropertySet<stTimeSlot>& set)
{
    set.AddVariable("StartTime", &stTimeSlot::m_uStartTime, mpEFlag_READONLY);
    set.AddVariable("EndTime", &stTimeSlot::m_uEndTime, mpEFlag_READONLY);
    set.AddVariable("Closed", &stTimeSlot::m_bClosed, mpEFlag_READONLY);
    set.AddVariable("Unlocked", &stTimeSlot::m_bUnlocked, mpEFlag_READONLY);
    set.AddVariable("AlwaysLocked", &stTimeSlot::m_bAlwaysLocked, mpEFlag_READONLY);
    set.AddVariable("UnlockCost", &stTimeSlot::m_dUnlockCost, mpEFlag_READONLY);
    set.AddVariable("UpkeepCost", &stTimeSlot::m_dUpkeepCost, mpEFlag_READONLY);
}

stTimeSlot::stTimeSlot(const char* text) { ParseText(text); }

// Both hours go back to 0 first, so a null or empty text gives 0 to 0 and nothing of an earlier
// slot survives. With "8-12" the 8 goes to the start, the dash moves the pointer to the end, and 1
// then 2 build 12. A second dash changes nothing: "8-12-3" ends at 123.
void stTimeSlot::ParseText(const char* text)
{
    m_uStartTime = 0;
    m_uEndTime = 0;
    u32* current = &m_uStartTime;
    for (const char* c = text ? text : ""; *c; ++c)
    {
        if (*c >= '0' && *c <= '9')
        {
            // The product is taken in 64 bits because ten times a large u32 would wrap. Once a
            // number has reached the limit, further digits leave it there.
            const u64 next = (u64)*current * 10u + (u64)(*c - '0');
            *current = next > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)next;
        }
        else if (*c == '-')
            current = &m_uEndTime;
    }
}

bool stTimeSlot::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stTimeSlot::Serialize");
    const u16 version = io.GetVersion();
    stoFieldBlock fields;
    // The version tests add up, so a version 2 chunk holds the hours and then the flags and costs.
    // The order of these calls is the chunk's layout and differs from the order of the members.
    if (version >= 1)
        fields.Add(m_uStartTime).Add(m_uEndTime);
    if (version >= 2)
        fields.Flag(m_bClosed).Flag(m_bAlwaysLocked).Flag(m_bUnlocked).F64(m_dUnlockCost, 0.0).F64(m_dUpkeepCost, 0.0);
    fields.Transfer(io);
    return io.IsOk();
}
