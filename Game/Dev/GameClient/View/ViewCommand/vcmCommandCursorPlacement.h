#pragma once
// Carries the placement cursor's mouse actions, and the tools' mode and
// options, to the placement manager, with the height offset and rotation in
// force when it was posted.
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "vcmCommandBase.h"
#include "vcmECommandType.h"

class vcmCommandCursorPlacement : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandCursorPlacement)

public:
    enum : s32
    {
        E_PLACEMENT_TOOL_COUNT = 13,
    };

    explicit vcmCommandCursorPlacement(ccmCommandDesc* desc);
    bool Execute() override;
    ccmCommand* Clone() override;
    bool Init(const oxString* first, const oxString* second) override;
    bool Serialize(oxXMLElement* element, bool load) override;

    const P3f& GetRayOrigin() const { return m_vRayOrigin; }
    const P3f& GetRayDirection() const { return m_vRayDirection; }
    const oxEnum<vcmECommandEventType>& GetCommandType() const { return m_eCommandType; }
    const oxString& GetPlacementMode() const { return m_strPlacementMode; }
    f32 GetHeightOffset() const { return m_fHeightOffset; }
    f32 GetRotationAngle() const { return m_fRotationAngle; }

private:
    P3f m_vRayOrigin = P3f(0.0f, 0.0f, 0.0f);
    P3f m_vRayDirection = P3f(0.0f, 0.0f, 0.0f);
    oxEnum<vcmECommandEventType> m_eCommandType;
    oxString m_strPlacementMode;
    f32 m_fHeightOffset = 0.0f;
    f32 m_fRotationAngle = 0.0f;
};
