#pragma once
// History records of the tourists (the whole city, a gem or one richness level)
// and of their satisfaction.
#include "oxTypes.h"

class oxStreamIO;
class scHistoTextWriter;
struct lua_State;

class scHistoTouristSatisfaction
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };
    virtual ~scHistoTouristSatisfaction();
    // Version 2; a version-1 or -0 chunk's named-value table is read and dropped.
    virtual bool Serialize(oxStreamIO& stream);
    virtual void Dump(const char* prefix, scHistoTextWriter& writer) const;
    void GetLuaInfo(lua_State* L, s32 tableIndex) const;

    f32 Park = 0.0f;
    f32 Stay = 0.0f;
    f32 Hotel = 0.0f;
    f32 Activities = 0.0f;
};

class scHistoTourist
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    virtual ~scHistoTourist();
    // Version 0, read field by field (two reserved words between the counts).
    virtual bool Serialize(oxStreamIO& stream);
    // The four counters; the satisfaction only for a record with tourists.
    virtual void Dump(const char* prefix, scHistoTextWriter& writer) const;
    // The four counters and the sub-table "TouristSatisfaction" (filled in place).
    void GetLuaInfo(lua_State* L, s32 tableIndex) const;
    void Reset() { *this = scHistoTourist(); }

    u32 NbTourist = 0;
    u32 HotelSlotCount = 0;
    u32 NbIncomingTourist = 0;
    u32 NbOutgoingTourist = 0;
    scHistoTouristSatisfaction Satisfaction;
};
