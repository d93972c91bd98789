#pragma once
// The player's decisions on the tourism screens of a gem district, carried out on
// the selected building: unlock, close and open the time slots of its activity,
// set or reset the customer price of its hotel or activity, hire or dismiss gem
// tourism workers of its job provider. A building without activity or job
// provider is answered by the main building of its company. The building is
// looked up when the command runs, from the selection of that moment.
#include "oxEnumText.h"
#include "vcmCommandBase.h"

class ceEntity;
class stoCoGemTourismJobProvider;
class stoCoTouristActivity;
class stoCoTouristHotel;
class stTimeSlot;

OX_ENUM(vcmECommandBudgetType, vcmECommandBudgetType_UNKNOWNCOMMAND = 0, vcmECommandBudgetType_UNLOCKTIMESLOT,
        vcmECommandBudgetType_CLOSETIMESLOT, vcmECommandBudgetType_OPENTIMESLOT,
        vcmECommandBudgetType_SETHOTELCUSTOMERPRICE, vcmECommandBudgetType_SETACTIVITYCUSTOMERPRICE,
        vcmECommandBudgetType_ADDGEMTOURISMWORKER, vcmECommandBudgetType_REMOVEGEMTOURISMWORKER,
        vcmECommandBudgetType_RESETACTIVITYPRICE, vcmECommandBudgetType_RESETHOTELPRICE,
        vcmECommandBudgetType_ADDALLGEMTOURISMWORKERS, vcmECommandBudgetType_REMOVEALLGEMTOURISMWORKERS,
        vcmECommandBudgetType_COUNT)

class vcmCommandBudget : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandBudget)

public:
    enum : u32
    {
        E_WORKER_TYPE_COUNT = 4, // gem tourism worker types 1 to 4
    };

    explicit vcmCommandBudget(ccmCommandDesc* desc);
    ~vcmCommandBudget() override;
    // True when the building part the sub-command acts on (and, for the time slots,
    // the slot) was found, whatever the called operation then did.
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: a name of vcmECommandBudgetType (any case) or its number; second: the
    // ';' fields (start;end, a price, or a worker type such as T2). False, with an
    // Error, discards the command.
    bool Init(const oxString* first, const oxString* second) override;

    const oxEnum<vcmECommandBudgetType>& GetInfoType() const { return m_eInfoType; }
    u32 GetStartTime() const { return m_uStartTime; }
    u32 GetEndTime() const { return m_uEndTime; }
    f64 GetPrice() const { return m_dPrice; }
    u32 GetWorkerType() const { return m_uTypeId; }

    // The targets in the selected building (or its company's main building).
    static ceEntity* s_GetSelectedEntity();
    static stoCoTouristActivity* s_FindActivity(ceEntity* selected);
    static stoCoGemTourismJobProvider* s_FindJobProvider(ceEntity* selected);
    static stoCoTouristHotel* s_FindHotel(ceEntity* selected);

private:
    // The activity's prototype time slot with the command's start and end, or null.
    const stTimeSlot* FindTimeSlot(const stoCoTouristActivity& activity) const;
    bool ExecuteTimeSlot(ceEntity* selected, s32 type);
    bool ExecuteWorkers(ceEntity* selected, s32 type);

    u32 m_uStartTime = 0;
    u32 m_uEndTime = 0;
    f64 m_dPrice = 0.0;
    u32 m_uTypeId = 0;
    oxEnum<vcmECommandBudgetType> m_eInfoType = vcmECommandBudgetType_UNKNOWNCOMMAND;
};
