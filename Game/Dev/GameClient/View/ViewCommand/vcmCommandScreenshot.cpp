/*
 * Takes three kinds of pictures through the screenshot manager: a normal one, one of the whole
 * level from above, and a mega screenshot that can use either view. Init parses the file name and
 * options, and where a player's view is wanted it also copies the active camera into the command's
 * fields. Execute then writes either those fields or a computed top view into the manager's
 * capture camera before asking for the picture. That camera is shared by the commands, so each of
 * them has to set it up completely first. Without a screenshot manager Execute takes no picture
 * but still succeeds.
 */
#include "vcmCommandScreenshot.h"

#include <cstdlib>
#include <string>

#include "dbDisplayLinks.h"
#include "dbScreenshotManager.h"
#include "ggManager.h"
#include "lgManager.h"
#include "lndLandscape.h"
#include "mgCamera.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "slvCoLevel.h"
#include "slvLevelManager.h"
#include "vcmECommandType.h"

// Ties the two sets of numbers together at compile time: renumbering a command on one side only
// stops the build.
static_assert(dbScreenshotManager::s_uScreenshotCommand == (u32)vcmECommandType_SCREENSHOT &&
                  dbScreenshotManager::s_uLevelScreenshotCommand == (u32)vcmECommandType_LEVELSCREENSHOT &&
                  dbScreenshotManager::s_uMegaScreenshotCommand == (u32)vcmECommandType_MEGASCREENSHOT,
              "the screenshot manager posts the picture commands by their type numbers");

namespace
{
// A decimal integer; a part that is not a number reads as 0.
u32 ReadNumber(const std::string& text) { return (u32)std::strtoul(text.c_str(), nullptr, 10); }

// A null text matches no word, so callers can pass an optional argument directly.
bool IsWord(const oxString* text, const char* word) { return text && text->EqualsNoCase(word); }

dbScreenshotManager* Shots() { return dbScreenshotManager::s_FindInstance(); }

} // namespace

vcmShotCommandBase::vcmShotCommandBase(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

// Registers the seven camera fields under the same names in the property set of whichever command
// calls it, so that the records of both describe a view alike.
template <class Class>
void vcmShotCommandBase::s_AddCameraVariables(mpPropertySet<Class>& set)
{
    set.AddVariable("Position", &vcmShotCommandBase::m_vPosition, 0, "");
    set.AddVariable("Target", &vcmShotCommandBase::m_vTarget, 0, "");
    set.AddVariable("Up", &vcmShotCommandBase::m_vUp, 0, "");
    set.AddVariable("Fov", &vcmShotCommandBase::m_fFov, 0, "");
    set.AddVariable("RatioXY", &vcmShotCommandBase::m_fRatioXY, 0, "");
    set.AddVariable("Near", &vcmShotCommandBase::m_fNear, 0, "");
    set.AddVariable("Far", &vcmShotCommandBase::m_fFar, 0, "");
}

vcmShotCommandBase::~vcmShotCommandBase() = default;

// Copies the active camera into the fields; without one it returns false and leaves them
// unchanged.
bool vcmShotCommandBase::TakeCamera()
{
    mgCamera camera;
    if (!dbDisplayLinks::s_Get().ActiveCamera(camera))
        return false;
    m_vPosition = camera.m_Position;
    m_vTarget = camera.m_Target;
    const P3f direction = camera.m_Target - camera.m_Position;
    // Makes the up vector perpendicular to the view direction, on the side of the camera's own up.
    // With direction (0, 10, 0) and up (0, 0.6, 0.8) the inner product normalises to (-1, 0, 0)
    // and the result is (0, 0, 10). Its length is the distance to the target, not 1.
    m_vUp = P3f::Cross(direction, P3f::Cross(camera.m_Up, direction).GetNormalized());
    m_fFov = camera.m_fFov;
    m_fRatioXY = camera.m_fAspect;
    m_fNear = camera.m_fNear;
    m_fFar = camera.m_fFar;
    return true;
}

void vcmShotCommandBase::ApplyCamera(mgCamera& camera) const
{
    camera.m_Position = m_vPosition;
    camera.m_Target = m_vTarget;
    camera.m_Up = m_vUp;
    camera.m_fFov = m_fFov;
    camera.m_fAspect = m_fRatioXY;
    camera.m_fNear = m_fNear;
    camera.m_fFar = m_fFar;
    // The capture camera may still be orthographic from a level picture, so the flag has to be
    // cleared here.
    camera.m_bOrtho = false;
    // Comes last, because the matrices are built from the values set above.
    camera.UpdateMatrices();
}

// Sets up a square view straight down on the origin. A landscape 2048 wide and 300 high gives a
// camera at height 1000 and a view 2048 across; one 1500 high raises the camera to 1500.
void vcmSetLevelCamera(mgCamera& camera)
{
    f32 width = 0.f;
    f32 height = 0.f;
    ggManager* root = ggManager::s_GetInstanceIfAny();
    lgManager* landscapes = root ? root->GetLandscapeManager() : nullptr;
    // Without a landscape the view is the least one: at 1000 over the origin.
    if (const lndLandscape* landscape = landscapes ? landscapes->GetLandscape() : nullptr)
    {
        width = landscape->GetSize().x;
        height = landscape->GetMaximumHeight();
    }
    // An orthographic view 0 wide draws nothing: without a landscape the level's height map
    // gives the width, and without a level the view is 1000 wide.
    if (!(width > 0.f))
    {
        const slvLevelManager* levels = slvLevelManager::s_FindInstance();
        const slvCoLevel* level = levels ? levels->GetLevelComponent() : nullptr;
        width = level ? level->GetHeightMap().GetWorldWidth() : 0.f;
    }
    if (!(width > 0.f))
        width = 1000.f;
    camera.m_bOrtho = true;
    camera.m_Position = P3f(0.f, 0.f, height < 1000.f ? 1000.f : height);
    camera.m_Target = P3f(0.f, 0.f, 0.f);
    // The view runs along Z, so the up vector has to lie in the ground plane; an up along Z would
    // be parallel to the view.
    camera.m_Up = P3f(0.f, 1.f, 0.f);
    camera.m_fAspect = 1.f;
    camera.m_fNear = 1.f;
    camera.m_fFar = 20000.f;
    // With an aspect of 1 this height is the width of the view too, so the landscape's X size
    // fills the picture from side to side.
    camera.m_fOrthoHeight = width;
    camera.UpdateMatrices();
}

// --- vcmCommandScreenshot

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandScreenshot, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandScreenshot)

void vcmCommandScreenshot::s_FillPropertySet(mpPropertySet<vcmCommandScreenshot>& set)
{
    set.AddVariable("Filename", &vcmCommandScreenshot::m_sFilename, 0, "");
    s_AddCameraVariables(set);
    set.AddVariable("Width", &vcmCommandScreenshot::m_uWidth, 0, "");
    set.AddVariable("Height", &vcmCommandScreenshot::m_uHeight, 0, "");
    set.AddVariable("QualityJPEG", &vcmCommandScreenshot::m_uQuality, 0, "");
    set.AddVariable("UseCurrentCamera", &vcmCommandScreenshot::m_bUseCurrentCamera, 0, "");
}

vcmCommandScreenshot::vcmCommandScreenshot(ccmCommandDesc* desc) : vcmShotCommandBase(desc) {}

vcmCommandScreenshot::~vcmCommandScreenshot() = default;

ccmCommand* vcmCommandScreenshot::Clone() { return OX_NEW(E_POOL) vcmCommandScreenshot(m_pDesc); }

// The second text may be absent, "WithUI", a size or a size with quality. "1920x1080x90" splits at
// positions 4 and 9 into width 1920, height 1080 and quality 90; "1920x1080" leaves the quality 0.
// The separator is a lower-case x, and a text without one is refused.
bool vcmCommandScreenshot::Init(const oxString* first, const oxString* second)
{
    if (!first)
        return false;
    m_sFilename = *first;
    // The view is taken now, so that the picture shows what was seen when the command was given,
    // even if it runs later.
    if (!TakeCamera())
        return false;
    m_uWidth = m_uHeight = m_uQuality = 0;
    if (!second)
        return true;
    if (IsWord(second, "WithUI"))
    {
        m_bWithUI = true;
        return true;
    }
    const std::string text = second->c_str();
    const size_t x1 = text.find('x');
    if (x1 == std::string::npos)
        return false;
    m_uWidth = ReadNumber(text.substr(0, x1));
    const size_t x2 = text.find('x', x1 + 1);
    if (x2 == std::string::npos)
    {
        m_uHeight = ReadNumber(text.substr(x1 + 1));
        return true;
    }
    m_uHeight = ReadNumber(text.substr(x1 + 1, x2 - x1 - 1));
    m_uQuality = ReadNumber(text.substr(x2 + 1));
    return true;
}

bool vcmCommandScreenshot::Execute()
{
    // With this flag the stored view is replaced by the one active at execution, and without an
    // active camera the command fails.
    if (m_bUseCurrentCamera && !TakeCamera())
        return false;
    dbScreenshotManager* shots = Shots();
    if (!shots)
        return true;
    ApplyCamera(shots->GetCaptureCamera());
    // Only the low byte of the quality is passed on: 90 stays 90, while 300 would arrive as 44.
    shots->TakeScreenshot(m_sFilename, m_uWidth, m_uHeight, (u8)(m_uQuality & 0xFF), m_bWithUI);
    return true;
}

// --- vcmCommandLevelScreenshot

vcmCommandLevelScreenshot::vcmCommandLevelScreenshot(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandLevelScreenshot::~vcmCommandLevelScreenshot() = default;

ccmCommand* vcmCommandLevelScreenshot::Clone() { return OX_NEW(E_POOL) vcmCommandLevelScreenshot(m_pDesc); }

// Needs no active camera, as the view is computed in Execute. "2048x1024x90x18.5" gives width
// 2048, height 1024, quality 90 and time of day 18.5; the time stays -1 unless a fourth part is
// given.
bool vcmCommandLevelScreenshot::Init(const oxString* first, const oxString* second)
{
    if (!first)
        return false;
    m_strFilename = *first;
    m_fTimeOfDay = -1.f;
    // These defaults hold only when there is no second text. A size without a third part sets the
    // quality to 0, not 95.
    m_iWidth = m_iHeight = 1024;
    m_uQuality = 95;
    if (!second)
        return true;
    const std::string text = second->c_str();
    const size_t x1 = text.find('x');
    if (x1 == std::string::npos)
        return false;
    // A minus sign survives the unsigned reading: "-5" wraps round and the cast brings back -5,
    // which Execute turns into 0.
    m_iWidth = (s32)ReadNumber(text.substr(0, x1));
    const size_t x2 = text.find('x', x1 + 1);
    if (x2 == std::string::npos)
    {
        m_iHeight = (s32)ReadNumber(text.substr(x1 + 1));
        m_uQuality = 0;
        return true;
    }
    m_iHeight = (s32)ReadNumber(text.substr(x1 + 1, x2 - x1 - 1));
    const size_t x3 = text.find('x', x2 + 1);
    if (x3 == std::string::npos)
    {
        m_uQuality = (u8)(ReadNumber(text.substr(x2 + 1)) & 0xFF);
        return true;
    }
    m_uQuality = (u8)(ReadNumber(text.substr(x2 + 1, x3 - x2 - 1)) & 0xFF);
    // Reads from just behind the third x; if nothing follows, this is the end of the string and
    // the time becomes 0.
    m_fTimeOfDay = std::strtof(text.c_str() + x3 + 1, nullptr);
    return true;
}

bool vcmCommandLevelScreenshot::Execute()
{
    dbScreenshotManager* shots = Shots();
    if (!shots)
        return true;
    // Computed at execution, so it follows the landscape or level loaded at that moment.
    vcmSetLevelCamera(shots->GetCaptureCamera());
    // A negative size is no size: the back buffer's.
    shots->TakeLevelScreenshot(m_strFilename, m_iWidth > 0 ? (u32)m_iWidth : 0, m_iHeight > 0 ? (u32)m_iHeight : 0,
                               m_uQuality, m_fTimeOfDay);
    return true;
}

// --- vcmCommandMegaScreenshot

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandMegaScreenshot, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandMegaScreenshot)

void vcmCommandMegaScreenshot::s_FillPropertySet(mpPropertySet<vcmCommandMegaScreenshot>& set)
{
    set.AddVariable("Filename", &vcmCommandMegaScreenshot::m_sFilename, 0, "");
    s_AddCameraVariables(set);
}

vcmCommandMegaScreenshot::vcmCommandMegaScreenshot(ccmCommandDesc* desc) : vcmShotCommandBase(desc) {}

vcmCommandMegaScreenshot::~vcmCommandMegaScreenshot() = default;

ccmCommand* vcmCommandMegaScreenshot::Clone() { return OX_NEW(E_POOL) vcmCommandMegaScreenshot(m_pDesc); }

bool vcmCommandMegaScreenshot::Init(const oxString* first, const oxString* second)
{
    if (!first)
        return false;
    m_sFilename = *first;
    // The level view does not depend on the player's camera, so "level" works without an active
    // one. Every other second text, and none at all, needs it.
    if (IsWord(second, "level"))
        m_bLevel = true;
    else if (!TakeCamera())
        return false;
    // The second text is compared as a whole, so one command asks for either the level view or the
    // interface, not both.
    if (IsWord(second, "WithUI"))
        m_bWithUI = true;
    return true;
}

bool vcmCommandMegaScreenshot::Execute()
{
    dbScreenshotManager* shots = Shots();
    if (!shots)
        return true;
    // Either branch fills the shared capture camera completely, so nothing of an earlier picture's
    // view remains.
    if (m_bLevel)
        vcmSetLevelCamera(shots->GetCaptureCamera());
    else
        ApplyCamera(shots->GetCaptureCamera());
    shots->TakeMegaScreenshot(m_sFilename, m_bLevel, true, m_bWithUI);
    return true;
}
