// The property sets of the activity component and of its slots.
#include <cstdio>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "stoCoTouristActivity.h"
#include "stoPsTouristActivity.h"

namespace
{
// The slot of the given number (from 1); null past the slot count.
class stoActivitySlotAccess : public mpAggregationAccessMethod<stoCoTouristActivity, stoTimeSlotActivity>
{
public:
    // The index counts from 0, while the property paths count from 1.
    explicit stoActivitySlotAccess(u32 index) : m_uIndex(index) {}
    stoTimeSlotActivity* GetMember(stoCoTouristActivity* activity) const override
    {
        // The slot is looked up again on each access, so no pointer is kept that a rebuilt or
        // shortened slot list would leave dangling. The const_cast is there because the property
        // system also writes some of the slot's fields.
        return activity && m_uIndex < activity->GetTimeSlots().size()
                   ? const_cast<stoTimeSlotActivity*>(&activity->GetTimeSlots()[m_uIndex])
                   : nullptr;
    }

private:
    u32 m_uIndex;
};

// The activity's section; null without one.
class stoActivitySectionAccess : public mpAggregationAccessMethod<stoCoTouristActivity, stoPsTouristActivity>
{
public:
    stoPsTouristActivity* GetMember(stoCoTouristActivity* activity) const override
    {
        return activity ? activity->GetSection() : nullptr;
    }
};
} // namespace

MP_IMPLEMENT_PROPERTY_SET(stoTimeSlotActivity)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoTimeSlotActivity, GetProperties)

void stoTimeSlotActivity::s_FillPropertySet(mpPropertySet<stoTimeSlotActivity>& set)
{
    using T = stoTimeSlotActivity;
    // Variables given 0 instead of this flag can be written through the property system.
    const u32 ro = mpEFlag_READONLY;
    set.AddVariable("StartTime", &T::m_uStartTime, 0);
    set.AddVariable("EndTime", &T::m_uEndTime, 0);
    set.AddVariable("TouristToday", &T::m_uTouristToday, ro);
    set.AddVariable("TouristPreviousDay", &T::m_uTouristPreviousDay, ro);
    set.AddVariable("Closed", &T::m_bClosed, 0);
    set.AddVariable("Unlocked", &T::m_bUnlocked, 0);
    set.AddVariable("AlwaysLocked", &T::m_bAlwaysLocked, ro);
    set.AddVariable("UnlockCost", &T::m_dUnlockCost, ro);
    // A written upkeep cost lasts until SyncSlotsWithPrototype copies the section's cost over it,
    // which happens at the latest when an activity with a section is next saved.
    set.AddVariable("UpkeepCost", &T::m_dUpkeepCost, 0);
}

MP_IMPLEMENT_PROPERTY_SET(stoCoTouristActivity)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoCoTouristActivity, GetProperties)

void stoCoTouristActivity::s_FillPropertySet(mpPropertySet<stoCoTouristActivity>& set)
{
    using A = stoCoTouristActivity;
    const u32 ro = mpEFlag_READONLY;
    // The set describes the class and not one activity, so all eight paths are registered whatever
    // the slot count. For an activity with three slots, TimeSlot4 to TimeSlot8 resolve to null.
    for (u32 n = 1; n <= 8; ++n)
    {
        char path[24];
        // The longest path, Activity/TimeSlot8, takes 19 bytes with its terminator and so fits the
        // 24.
        std::snprintf(path, sizeof(path), "Activity/TimeSlot%u", n);
        set.Aggregate(stoTimeSlotActivity::s_GetPropertySet(), mpMakeAccessMethod<stoActivitySlotAccess>(n - 1), path);
    }
    set.Aggregate(stoPsTouristActivity::s_GetPropertySet(), mpMakeAccessMethod<stoActivitySectionAccess>(), "");
    // This value and the next two are asked from a getter at each read, while most of the others
    // below are bound straight to their fields.
    set.AddVariable("Activity/Name", &A::GetPrototypeName, &A::IgnoreName, ro);
    set.AddVariable("Activity/AvgTouristsPerDayLastMonth", &A::GetAvgTouristsPerDayLastMonth, &A::IgnoreRate, ro);
    set.AddVariable("Activity/TouristCapacityPerDay", &A::GetTouristCapacityPerDay, &A::IgnoreCount, ro);
    // Writes go through SetPrice and not straight to a field. Of the variables added by name in
    // this set, it is the only one without the read-only flag.
    set.AddVariable("Activity/Price", &A::GetPrice, &A::SetPrice, 0);
    set.AddVariable("Activity/PricePercent", &A::m_fPricePercent, ro);
    set.AddVariable("Activity/IncomeToBeCashed", &A::m_dIncomeToBeCashed, ro);
    set.AddVariable("Activity/IncomeYesterday", &A::m_dIncomeYesterday, ro);
    set.AddVariable("Activity/IncomeSinceStart", &A::m_dIncomeSinceStart, ro);
    set.AddVariable("Activity/NumberOfClientsYesterday", &A::m_uClientsYesterday, ro);
    set.AddVariable("Activity/NumberOfClientsToday", &A::m_uClientsToday, ro);
    set.AddVariable("Activity/TotalTouristsThisMonth", &A::m_uTouristsThisMonth, ro);
    set.AddVariable("Activity/TotalTouristsLastMonth", &A::m_uTouristsLastMonth, ro);
    set.AddVariable("Activity/NbMaxClients", &A::m_uNbMaxClients, ro);
    set.AddVariable("Activity/CustomerPercentage", &A::m_fCustomerPercentage, ro);
    set.AddVariable("Activity/ElecCoverage", &A::m_fElecCoverage, ro);
    set.AddVariable("Activity/WasteCoverage", &A::m_fWasteCoverage, ro);
    set.AddVariable("Activity/HealthCoverage", &A::m_fHealthCoverage, ro);
    set.AddVariable("Activity/SecurityCoverage", &A::m_fSecurityCoverage, ro);
    set.AddVariable("Activity/Satisfaction", &A::m_fSatisfaction, ro);
    set.AddVariable("Activity/Capacity", &A::m_uCapacity, ro);
}

// Gives the prototype's file name, or an empty string while the component has no entity or the
// entity has no prototype.
oxString stoCoTouristActivity::GetPrototypeName() const
{
    const ceEntity* entity = GetEntity();
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    return prototype ? prototype->GetFilename() : oxString();
}
