#pragma once
// The three picture commands: a screenshot through a camera, a top view of the whole level, and
// a tiled mega-screenshot (through a camera or of the level). The screenshot manager's actions
// post them; they freeze the camera and the options when posted and, when executed, set the
// screenshot manager's capture camera and call its take operation. Being commands, they are
// recorded and replayed with the others.
#include "mmPnt.h"
#include "oxString.h"
#include "vcmCommandBase.h"

class mgCamera;
template <class Class>
class mpPropertySet;

// The camera a picture command freezes when posted: position, target, up and projection.
class vcmShotCommandBase : public vcmCommandBase
{
public:
    explicit vcmShotCommandBase(ccmCommandDesc* desc);
    ~vcmShotCommandBase() override;

    // Copies the camera manager's active camera (up = D x normalize(U x D), D = target -
    // position); false when there is none.
    bool TakeCamera();
    // Sets the camera to these fields, perspective, its matrices rebuilt.
    void ApplyCamera(mgCamera& camera) const;

    const P3f& GetPosition() const { return m_vPosition; }
    const P3f& GetTarget() const { return m_vTarget; }
    const P3f& GetUp() const { return m_vUp; }

protected:
    // "Position", "Target", "Up", "Fov", "RatioXY", "Near" and "Far" in a derived set.
    template <class Class>
    static void s_AddCameraVariables(mpPropertySet<Class>& set);

    P3f m_vPosition = P3f(0.f, 0.f, 0.f);
    P3f m_vTarget = P3f(1.f, 0.f, 0.f);
    P3f m_vUp = P3f(0.f, 0.f, 1.f);
    f32 m_fFov = 1.5707964f;
    f32 m_fRatioXY = 1.f;
    f32 m_fNear = 1.f;
    f32 m_fFar = 100.f;
};

// The orthographic top view of the whole landscape: at the landscape's height (1000 at least)
// over its origin, as wide as the landscape (without one, as the level's height map; without a
// level, 1000).
void vcmSetLevelCamera(mgCamera& camera);

class vcmCommandScreenshot : public vcmShotCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandScreenshot)

public:
    explicit vcmCommandScreenshot(ccmCommandDesc* desc);
    ~vcmCommandScreenshot() override;
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: the file (required); second: absent, "WithUI" (any case), or "<w>x<h>[x<quality>]".
    bool Init(const oxString* first, const oxString* second) override;

    const oxString& GetFilename() const { return m_sFilename; }
    u32 GetWidth() const { return m_uWidth; }
    u32 GetHeight() const { return m_uHeight; }
    u32 GetQuality() const { return m_uQuality; }
    bool IsWithUI() const { return m_bWithUI; }

private:
    oxString m_sFilename;
    u32 m_uWidth = 0;
    u32 m_uHeight = 0;
    u32 m_uQuality = 0;
    bool m_bUseCurrentCamera = false;
    bool m_bWithUI = false;
};

class vcmCommandLevelScreenshot : public vcmCommandBase
{
public:
    explicit vcmCommandLevelScreenshot(ccmCommandDesc* desc);
    ~vcmCommandLevelScreenshot() override;
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: the file (required); second: absent or "<w>x<h>[x<quality>[x<time of day>]]".
    bool Init(const oxString* first, const oxString* second) override;

    const oxString& GetFilename() const { return m_strFilename; }
    s32 GetWidth() const { return m_iWidth; }
    s32 GetHeight() const { return m_iHeight; }
    u8 GetQuality() const { return m_uQuality; }
    f32 GetTimeOfDay() const { return m_fTimeOfDay; }

private:
    oxString m_strFilename;
    s32 m_iWidth = 1024;
    s32 m_iHeight = 1024;
    u8 m_uQuality = 95;
    f32 m_fTimeOfDay = -1.f;
};

class vcmCommandMegaScreenshot : public vcmShotCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandMegaScreenshot)

public:
    explicit vcmCommandMegaScreenshot(ccmCommandDesc* desc);
    ~vcmCommandMegaScreenshot() override;
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: the file (required); second: absent, "level" or "WithUI" (any case).
    bool Init(const oxString* first, const oxString* second) override;

    const oxString& GetFilename() const { return m_sFilename; }
    bool IsLevel() const { return m_bLevel; }
    bool IsWithUI() const { return m_bWithUI; }

private:
    oxString m_sFilename;
    bool m_bLevel = false;
    bool m_bWithUI = false;
};
