#pragma once
// A tourist's stay: arrival, length, the money brought and left, the hotel and
// its position, the park entrances that list the tourist, the days of the
// holiday and the satisfaction of the stay.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "stoStayPlanning.h"
#include "stoStaySatisfaction.h"

struct lua_State;
class cbSave;
class mpIterator;
class mpProperty;
class oxStreamIO;
class stoCoParkEntrance;
class stoCoTouristHotel;
template <class Class>
class mpPropertySet;

class stoStay
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;

    stoStay() = default;
    stoStay(const stoStay&) = default;
    stoStay& operator=(const stoStay&) = default;
    virtual ~stoStay() = default;

    // "ArrivalTurn", "ArrivalStep", "StayDayDuration", "InitialMoney", "CurrentMoney",
    // "TotalStayFun", and the planning and satisfaction below "Planning" and "Satisfaction".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // One chunk: the six values, the hotel, the satisfaction's chunk, the known park
    // entrances, and from version 1 the hotel position and the planning's chunk.
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);

    static mpPropertySet<stoStay>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoStay>& set);
    static mpPropertySet<stoStay>* ms_pPropertySet;

    // The hotel, and the position of its entity's SBCOENTITYPOSITION component
    // ((0, 0, 0) without a hotel or such a component).
    void SetHotel(stoCoTouristHotel* hotel);
    // The sub-table "Stay" of the table at tableIndex.
    void GetLuaInfo(lua_State* L, s32 tableIndex) const;

    u32 m_uArrivalTurn = 0;
    u32 m_uArrivalStep = 0;
    u32 m_uStayDayDuration = 0;
    f64 m_dInitialMoney = 0.0;
    f64 m_dCurrentMoney = 0.0;
    u32 m_uTotalStayFun = 0;
    P3f m_HotelPosition{0.0f, 0.0f, 0.0f};
    stoCoTouristHotel* m_pHotel = nullptr;
    stoStayPlanning m_Planning;
    stoStaySatisfaction m_Satisfaction;
    oxVector<stoCoParkEntrance*> m_vpKnownParkEntrance;
};
