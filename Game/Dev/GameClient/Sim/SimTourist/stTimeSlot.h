#pragma once
// One opening slot of an activity: its hours of the day, what unlocking it and
// keeping it open cost, and whether it is unlocked, closed or never available.
// Its prefix is that of SimTransport, but it belongs with the tourist activities of this room,
// which hold and save it; nothing of the transport reads it.
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class oxStreamIO;
template <class Class>
class mpPropertySet;

class stTimeSlot
{
public:
    static constexpr u16 E_CHUNK_VERSION = 2;

    stTimeSlot() = default;
    // The default slot, its hours read from a text such as "8-12" (see ParseText).
    explicit stTimeSlot(const char* text);
    stTimeSlot(const stTimeSlot&) = default;
    stTimeSlot& operator=(const stTimeSlot&) = default;
    virtual ~stTimeSlot() = default;

    // "StartTime", "EndTime", "Closed", "Unlocked", "AlwaysLocked", "UnlockCost",
    // "UpkeepCost", all READONLY.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // One chunk: the hours from version 1, the flags and costs from version 2; a field
    // an older chunk lacks keeps its value. False for a damaged chunk.
    virtual bool Serialize(oxStreamIO& stream);

    static mpPropertySet<stTimeSlot>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stTimeSlot>& set);
    static mpPropertySet<stTimeSlot>* ms_pPropertySet;

    // Digits build the current number (StartTime first), a '-' makes EndTime the
    // current one, any other character is ignored; a number stops at 0xFFFFFFFF.
    void ParseText(const char* text);

    u32 m_uStartTime = 0;
    u32 m_uEndTime = 0;
    f64 m_dUpkeepCost = 0.0;
    f64 m_dUnlockCost = 0.0;
    bool m_bUnlocked = true;
    bool m_bClosed = false;
    bool m_bAlwaysLocked = false;
};
