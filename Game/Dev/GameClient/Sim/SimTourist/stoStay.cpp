/*
 * Holds the data of one tourist's stay and passes it to the property system, to Lua and to the
 * save. The planning and the satisfaction are members that publish and save themselves, so this
 * code only hooks them in. Saving writes one outer chunk with their chunks nested inside, and the
 * order of the steps in Serialize is the file format.
 */
#include "stoStay.h"

#include <lua.h>

#include "cbSave.h"
#include "ceEntity.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sbCoEntityPosition.h"
#include "scHistoLua.h"
#include "stoCoParkEntrance.h"
#include "stoCoTouristHotel.h"
#include "stoRecordChunk.h"

MP_IMPLEMENT_PROPERTY_SET(stoStay)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoStay, GetProperties)

void stoStay::s_FillPropertySet(mpPropertySet<stoStay>& set)
{
    set.AddVariable("ArrivalTurn", &stoStay::m_uArrivalTurn, 0);
    set.AddVariable("ArrivalStep", &stoStay::m_uArrivalStep, 0);
    set.AddVariable("StayDayDuration", &stoStay::m_uStayDayDuration, 0);
    set.AddVariable("InitialMoney", &stoStay::m_dInitialMoney, 0);
    set.AddVariable("CurrentMoney", &stoStay::m_dCurrentMoney, 0);
    set.AddVariable("TotalStayFun", &stoStay::m_uTotalStayFun, 0);
    set.Aggregate(stoStayPlanning::s_GetPropertySet(),
                  mpMakeAccessMethod<mpMemberAggregation<stoStay, stoStayPlanning>>(&stoStay::m_Planning), "Planning");
    set.Aggregate(stoStaySatisfaction::s_GetPropertySet(),
                  mpMakeAccessMethod<mpMemberAggregation<stoStay, stoStaySatisfaction>>(&stoStay::m_Satisfaction),
                  "Satisfaction");
}

void stoStay::SetHotel(stoCoTouristHotel* hotel)
{
    // The position is a copy taken at this call, so it does not follow an entity that moves later.
    // It is cleared first so that a hotel without an entity or position component does not keep
    // the place of the previous one.
    m_pHotel = hotel;
    m_HotelPosition = P3f(0.0f, 0.0f, 0.0f);
    const ceEntity* entity = hotel ? hotel->GetEntity() : nullptr;
    ceComponent* component = entity ? entity->GetComponentExact(sbCoEntityPosition::E_COMPONENT_TYPE) : nullptr;
    if (component)
        m_HotelPosition = static_cast<sbCoEntityPosition*>(component)->GetPosition();
}

void stoStay::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    // The index is made absolute before the new table is pushed. Given -1, the parent table would
    // otherwise no longer be meant, since -1 then names the new table.
    const s32 t = scHistoAbsIndex(L, tableIndex);
    lua_newtable(L);
    const s32 stay = lua_gettop(L);
    scHistoSetNumber(L, stay, "CurrentMoney", m_dCurrentMoney);
    scHistoSetNumber(L, stay, "InitialMoney", m_dInitialMoney);
    scHistoSetInteger(L, stay, "TotalStayFun", m_uTotalStayFun);
    scHistoSetInteger(L, stay, "StayDayDuration", m_uStayDayDuration);
    scHistoSetInteger(L, stay, "ArrivalStep", m_uArrivalStep);
    scHistoSetInteger(L, stay, "ArrivalTurn", m_uArrivalTurn);
    scHistoSetNumber(L, stay, "SatisActivities", m_Satisfaction.m_fActivities);
    scHistoSetNumber(L, stay, "SatisFun", m_Satisfaction.m_fFun);
    scHistoSetNumber(L, stay, "SatisHotel", m_Satisfaction.m_fHotel);
    scHistoSetNumber(L, stay, "SatisMoney", m_Satisfaction.m_fMoney);
    scHistoSetNumber(L, stay, "SatisStay", m_Satisfaction.m_fStay);
    scHistoSetInteger(L, stay, "NbDaysPassed", m_Planning.GetNbDaysPassed());
    // This also pops the new table, so the Lua stack ends at the height it had on entry.
    lua_setfield(L, t, "Stay");
}

bool stoStay::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoStay::Serialize");
    // These six fields form one block of 32 bytes: four u32 values and two f64 values. Changing
    // their order or width breaks existing saves. The result is not tested here because a failure
    // makes the later steps on io fail too.
    stoFieldBlock()
        .Add(m_uArrivalTurn)
        .Add(m_uArrivalStep)
        .Add(m_uStayDayDuration)
        .F64(m_dInitialMoney, 0.0)
        .F64(m_dCurrentMoney, 0.0)
        .Add(m_uTotalStayFun)
        .Transfer(io);
    io.Reference(save, m_pHotel, (u32)stoCoTouristHotel::E_COMPONENT_TYPE);
    // The satisfaction reads from the stream directly and does not see the state of io, so IsOk
    // must guard it. Otherwise it would start reading after a failure.
    if (io.IsOk() && !m_Satisfaction.Serialize(stream))
        io.Fail("holds a damaged satisfaction");
    // The references are fixed up in place later.
    io.Entries(m_vpKnownParkEntrance, 4, "park entrances", stoChunkIO::ListDamage::E_EMPTY, nullptr,
               [&](stoCoParkEntrance*& entrance) {
                   return io.Reference(save, entrance, (u32)stoCoParkEntrance::E_COMPONENT_TYPE);
               });
    // A version 0 chunk ends after the park entrances, so the hotel position and the planning keep
    // their current values.
    if (io.GetVersion() >= 1)
    {
        stoFieldBlock()
            .F32(m_HotelPosition.x, 0.0f)
            .F32(m_HotelPosition.y, 0.0f)
            .F32(m_HotelPosition.z, 0.0f)
            .Transfer(io);
        if (io.IsOk() && !m_Planning.Serialize(stream, save))
            io.Fail("holds a damaged planning");
    }
    return io.IsOk();
}
