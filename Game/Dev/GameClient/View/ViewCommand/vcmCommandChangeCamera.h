#pragma once
// Makes a named camera the camera manager's current camera and applies its data.
// The name travels only in command files ("CameraName"): posted by name, the
// command selects the camera of the empty name, which the camera manager reports.
#include "oxString.h"
#include "vcmCommandBase.h"

class vcmCommandChangeCamera : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandChangeCamera)

public:
    explicit vcmCommandChangeCamera(ccmCommandDesc* desc);
    ~vcmCommandChangeCamera() override;
    // Selects the camera by name, then refreshes the camera from the current camera data;
    // true (an unknown name is the camera manager's report, the camera stays).
    bool Execute() override;
    ccmCommand* Clone() override;
    // Takes neither argument; always true.
    bool Init(const oxString* first, const oxString* second) override;

    const oxString& GetCameraName() const { return m_strCameraName; }
    void SetCameraName(const oxString& name) { m_strCameraName = name; }

private:
    oxString m_strCameraName;
};
