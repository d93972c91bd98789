#pragma once
// Changes the pace of the simulation: a speed by index, the previous speed
// back, pause or resume of the active timer.
#include "oxEnumText.h"
#include "vcmCommandBase.h"

OX_ENUM(vcmECommandTime, vcmECommandTime_SETSPEED = 0, vcmECommandTime_RESTORESPEED, vcmECommandTime_PAUSE,
        vcmECommandTime_RESUME)

class vcmCommandTime : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandTime)

public:
    explicit vcmCommandTime(ccmCommandDesc* desc);
    bool Execute() override;
    ccmCommand* Clone() override;
    bool Init(const oxString* first, const oxString* second) override;

    u32 GetTimeIndex() const { return m_uTimeIndex; }
    const oxEnum<vcmECommandTime>& GetInfoType() const { return m_eInfoType; }

private:
    u32 m_uTimeIndex = 0;
    oxEnum<vcmECommandTime> m_eInfoType = vcmECommandTime_SETSPEED;
};
