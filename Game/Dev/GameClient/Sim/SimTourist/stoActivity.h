#pragma once
// One activity a tourist booked on a holiday day: the activity component, the
// slot, the price paid, the fun and attractiveness scores and the gauges measured.
#include "oxString.h"
#include "oxTypes.h"
#include "stTimeSlot.h"
#include "stoActivitySatisfaction.h"

class cbSave;
class mpIterator;
class mpProperty;
class oxStreamIO;
class stoCoParkEntrance;
class stoCoTouristActivity;
template <class Class>
class mpPropertySet;

// The save archive of the stay planning whose days are being saved or loaded; set
// by stoStayPlanning::Serialize for its day list only, null otherwise.
extern cbSave* g_pstoDayHolidaySave;

class stoActivity
{
public:
    static constexpr u16 E_CHUNK_VERSION = 1;
    // The fewest bytes an activity chunk of any version can hold.
    static constexpr u32 E_LEAST_CHUNK_BYTES = 1 + 8 + 4 + 1 + 1 + 24 + 4;

    stoActivity() = default;
    stoActivity(const stoActivity&) = default;
    stoActivity& operator=(const stoActivity&) = default;
    virtual ~stoActivity() = default;

    // "MoneySpent", "FunScore", "AttractivenessScore", "Name", "Satisfaction/..." and
    // "TimeSlot/...", all READONLY.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // One chunk: MoneySpent, FunScore, the slot's chunk, the gauges' chunk, the park
    // entrance through g_pstoDayHolidaySave, AttractivenessScore from version 1. The
    // booked activity component is not saved: a loaded activity has none.
    virtual bool Serialize(oxStreamIO& stream);

    static mpPropertySet<stoActivity>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoActivity>& set);
    static mpPropertySet<stoActivity>* ms_pPropertySet;

    // The name of the prototype of the booked activity's entity; empty without one.
    oxString GetName() const;
    void SetName(const oxString&) {}

    f64 m_dMoneySpent = 0.0;
    u32 m_uFunScore = 0;
    u32 m_uAttractivenessScore = 0;
    stoCoParkEntrance* m_pParkEntrance = nullptr;
    stoActivitySatisfaction m_Satisfaction;
    stTimeSlot m_TimeSlot;
    stoCoTouristActivity* m_pTouristActivity = nullptr;
};
