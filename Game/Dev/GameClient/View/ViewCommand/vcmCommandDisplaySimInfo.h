#pragma once
// Shows or hides a simulation data layer over the city through the layer
// display, or sets an option of the shown layer.
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "vcmCommandBase.h"

OX_ENUM(vcmECommandDisplaySimInfoType, vcmECommandDisplaySimInfoType_LAYER = 0, vcmECommandDisplaySimInfoType_LAYERADD)

class vcmCommandDisplaySimInfo : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandDisplaySimInfo)

public:
    explicit vcmCommandDisplaySimInfo(ccmCommandDesc* desc);
    bool Execute() override;
    ccmCommand* Clone() override;
    bool Init(const oxString* first, const oxString* second) override;

    const oxFixedString& GetInfoName() const { return m_InfoName; }
    const oxEnum<vcmECommandDisplaySimInfoType>& GetInfoType() const { return m_eInfoType; }

private:
    bool ShowLayer();
    bool AddLayerOptions();

    oxFixedString m_InfoName;
    oxEnum<vcmECommandDisplaySimInfoType> m_eInfoType = vcmECommandDisplaySimInfoType_LAYER;
};
