/*
 * Stores, dumps and publishes tourist counts together with the satisfaction record nested in them.
 * Each record has one Serialize whose field order is the stored format, and the outer record ends
 * by serializing the inner one. Dump builds its keys from a prefix, so the same record type can be
 * written for several owners, while GetLuaInfo fills a table that the caller already has on the
 * Lua stack.
 */
#include "scHistoTourist.h"

#include <string>
#include <vector>

#include "cbSave.h"
#include "oxStreamIO.h"
#include "scBudgetStream.h"
#include "scHistoChunk.h"
#include "scHistoCitizen.h"
#include "scHistoLua.h"
#include "scHistoTextWriter.h"

namespace
{
std::string TouristKey(const char* prefix, const char* name) { return std::string(prefix ? prefix : "") + name; }

// The table goes into a local list just to move the stream past it; the values are gone when the
// function returns.
bool DropNamedValues(oxStreamIO& stream)
{
    std::vector<scHistoLayerValue> dropped;
    return scHistoSerializeLayers(stream, dropped);
}
} // namespace

scHistoTouristSatisfaction::~scHistoTouristSatisfaction() = default;

bool scHistoTouristSatisfaction::Serialize(oxStreamIO& stream)
{
    return scHistoSerializeChunk(
        stream, *this, E_CHUNK_VERSION, "scHistoTouristSatisfaction::Serialize : damaged record",
        [&stream](scHistoTouristSatisfaction& s, u16 v) {
            // Version 2 holds four floats. Version 1 holds Park and Stay before the named-value
            // table, so Hotel and Activities are not read from it; version 0 yields no value.
            if (v >= 2)
                return stream.SerializeF32(s.Park) == 1 && stream.SerializeF32(s.Stay) == 1 &&
                       stream.SerializeF32(s.Hotel) == 1 && stream.SerializeF32(s.Activities) == 1;
            if (v == 1)
                return stream.SerializeF32(s.Park) == 1 && stream.SerializeF32(s.Stay) == 1 && DropNamedValues(stream);
            return scSerializeReserved(stream, 8) && DropNamedValues(stream);
        });
}

void scHistoTouristSatisfaction::Dump(const char* prefix, scHistoTextWriter& writer) const
{
    writer.PutFloat(TouristKey(prefix, "Stay").c_str(), Stay);
    writer.PutFloat(TouristKey(prefix, "Park").c_str(), Park);
    writer.PutFloat(TouristKey(prefix, "Hotel").c_str(), Hotel);
    writer.PutFloat(TouristKey(prefix, "Activities").c_str(), Activities);
}

void scHistoTouristSatisfaction::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    // Fixed before the first push, since a relative index such as -1 names another slot once a key
    // or value is pushed.
    const s32 t = scHistoAbsIndex(L, tableIndex);
    scHistoSetNumber(L, t, "Park", Park);
    scHistoSetNumber(L, t, "Stay", Stay);
    scHistoSetNumber(L, t, "Hotel", Hotel);
    scHistoSetNumber(L, t, "Activities", Activities);
}

scHistoTourist::~scHistoTourist() = default;

bool scHistoTourist::Serialize(oxStreamIO& stream)
{
    return scHistoSerializeChunk(
        stream, *this, E_CHUNK_VERSION, "scHistoTourist::Serialize : damaged tourist record",
        [&stream](scHistoTourist& t, u16) {
            return stream.SerializeU32(t.NbTourist) == 1 && stream.SerializeU32(t.HotelSlotCount) == 1 &&
                   scSerializeReserved(stream, 8) && stream.SerializeU32(t.NbIncomingTourist) == 1 &&
                   stream.SerializeU32(t.NbOutgoingTourist) == 1 && t.Satisfaction.Serialize(stream);
        });
}

void scHistoTourist::Dump(const char* prefix, scHistoTextWriter& writer) const
{
    writer.PutInt(TouristKey(prefix, "NbTourist").c_str(), (s32)NbTourist);
    writer.PutInt(TouristKey(prefix, "HotelSlotCount").c_str(), (s32)HotelSlotCount);
    writer.PutInt(TouristKey(prefix, "NbIncomingTourist").c_str(), (s32)NbIncomingTourist);
    writer.PutInt(TouristKey(prefix, "NbOutgoingTourist").c_str(), (s32)NbOutgoingTourist);
    // Without tourists the writer keeps the satisfaction it last sent, and later sends just what
    // differs from that. A prefix "City:" gives keys such as "City:Satisfaction:Stay".
    if (NbTourist != 0)
        Satisfaction.Dump(TouristKey(prefix, "Satisfaction:").c_str(), writer);
}

void scHistoTourist::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    const s32 t = scHistoAbsIndex(L, tableIndex);
    scHistoSetInteger(L, t, "NbTourist", NbTourist);
    scHistoSetInteger(L, t, "HotelSlotCount", HotelSlotCount);
    scHistoSetInteger(L, t, "NbIncomingTourist", NbIncomingTourist);
    scHistoSetInteger(L, t, "NbOutgoingTourist", NbOutgoingTourist);
    scHistoPushSubTable(L, t, "TouristSatisfaction");
    // The sub-table is on top of the stack here, so the top is its absolute index; the pop below
    // takes it off again.
    Satisfaction.GetLuaInfo(L, lua_gettop(L));
    lua_pop(L, 1);
}
