/*
 * Keeps a placement tool open while this cursor is active and passes input on to it. Ignite
 * fetches the placement manager, and Activate opens a placement from the class and options, which
 * must therefore be set before the cursor is switched. m_bOpen then gates the frame update and the
 * input handlers. Mouse moves reach the manager directly, while buttons and Escape become commands
 * through Post.
 */
#include "v3CursorPlacement.h"

#include <cctype>
#include <cmath>
#include <string>

#include "camEvent.h"
#include "ccmCommandManager.h"
#include "dbCursorManager.h"
#include "dbDisplayManager.h"
#include "mgCamera.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxPath.h"
#include "vbViewManager.h"
#include "vcmCommandBase.h"
#include "vcmECommandType.h"
#include "vplPlacementManager.h"
#include "vplPlacementState.h"

namespace
{
const char* const kPlacementCursorModule = "CURSORPLACEMENT";
const char* const kPlacementCursorDesignFolder = "data/design/";
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(v3CursorPlacement, v3Cursor)
MP_IMPLEMENT_PROPERTY_ACCESSORS(v3CursorPlacement, GetProperties)

void v3CursorPlacement::s_FillPropertySet(mpPropertySet<v3CursorPlacement>& set)
{
    // The options text is not published as a property; it is reached through its getter and
    // setter.
    set.AddVariable("PlacementClass", &v3CursorPlacement::m_strPlacementClass, mpEFlag_READONLY, "");
}

v3CursorPlacement::v3CursorPlacement() = default;

v3CursorPlacement::~v3CursorPlacement() = default;

// The path must be confined, and the folder is compared on a lower-case copy with forward slashes.
// "Data\Design\A.class" becomes "data/design/a.class" and passes; "data/design/" alone fails,
// because something must follow the folder.
bool v3CursorPlacement::s_IsDesignClass(const char* path)
{
    if (!path || !oxIsConfinedPath(path))
        return false;
    std::string lower(path);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can give.
    for (char& c : lower)
        c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
    const std::string folder(kPlacementCursorDesignFolder);
    return lower.size() > folder.size() && lower.compare(0, folder.size(), folder) == 0;
}

void v3CursorPlacement::SetPlacementClass(const oxString& text)
{
    // GetPlacementClass returns a reference to this member, so a caller can hand the same object
    // back.
    if (&text != &m_strPlacementClass)
        m_strPlacementClass = text;
}

void v3CursorPlacement::SetPlacementOptions(const oxString& text)
{
    if (&text != &m_strPlacementOptions)
        m_strPlacementOptions = text;
}

bool v3CursorPlacement::Init()
{
    // Without a context the commands' record is left as it is.
    if (const vcmViewContext* context = s_GetViewContext())
        vcmCommandBase::s_SetViewContext(context);
    return true;
}

bool v3CursorPlacement::Exit()
{
    // The commands' record is a copy: it is emptied only while it is still this
    // view's, so a context another owner set in the meantime stays.
    const vcmViewContext* context = s_GetViewContext();
    const vcmViewContext& current = vcmCommandBase::GetViewContext();
    if (context && current.m_pViewManager == context->m_pViewManager && current.m_pReceivers == context->m_pReceivers)
        vcmCommandBase::s_SetViewContext(nullptr);
    return true;
}

bool v3CursorPlacement::Ignite()
{
    const vcmViewContext* context = s_GetViewContext();
    // The view manager's own placement manager goes before the registered one. The pointer is kept
    // until Stop, so a manager replaced in between is not noticed.
    vplPlacementManager* owned =
        context && context->m_pViewManager ? context->m_pViewManager->GetPlacementManager() : nullptr;
    m_pPlacementManager = owned ? owned : vplPlacementManager::s_FindInstance();
    return true;
}

bool v3CursorPlacement::Stop()
{
    m_pPlacementManager = nullptr;
    return true;
}

void v3CursorPlacement::Update(const cglTimeDesc& time)
{
    if (m_bOpen && m_pPlacementManager)
        m_pPlacementManager->Update(time);
}

void v3CursorPlacement::Activate(bool active)
{
    if (!active)
    {
        // The flag keeps this from closing a placement the cursor did not open or take over.
        if (m_bOpen && m_pPlacementManager)
            m_pPlacementManager->ClosePlacement();
        m_bOpen = false;
        return;
    }
    // Cleared first, so that a missing placement manager also ends in the error report below.
    m_bOpen = false;
    if (m_pPlacementManager)
    {
        // A class from Lua, a command or a replayed record: only a design file is
        // loaded, so no other file is read as a prototype.
        ceEntityPrototype* prototype = s_IsDesignClass(m_strPlacementClass.c_str())
                                           ? m_pPlacementManager->LoadPlacementPrototype(m_strPlacementClass.c_str())
                                           : nullptr;
        // The options are applied before the placement opens. Without a prototype, a placement
        // already open in the manager is taken over, which is how v3CursorParticles hands on its
        // entity particle placement; m_bOpen is then true, and leaving this cursor closes that
        // placement as well.
        if (prototype)
        {
            m_pPlacementManager->ApplyOptions(m_strPlacementOptions.c_str());
            m_bOpen = m_pPlacementManager->OpenForPrototype(prototype);
        }
        else
            m_bOpen = m_pPlacementManager->IsActive();
    }
    if (!m_bOpen)
        OX_ERROR_BUILD(kPlacementCursorModule, "[v3CursorPlacement] Can't open placement for <%s>",
                       m_strPlacementClass.c_str());
}

bool v3CursorPlacement::OnCursorArrow(const camEvent&) { return false; }

void v3CursorPlacement::OnCursorSuppr(const camEvent&) {}

bool v3CursorPlacement::OnCursorEsc(const camEvent&)
{
    if (m_bOpen)
        Post("MouseDownRight");
    return false;
}

dbCursorManager* v3CursorPlacement::GetDisplayCursor() const
{
    const vcmViewContext* context = s_GetViewContext();
    dbCursorManager* display =
        context && context->m_pDisplayManager ? context->m_pDisplayManager->GetCursorDisplay() : nullptr;
    // The registered instance is used when the context, its display manager or that manager's
    // cursor display is missing.
    return display ? display : dbCursorManager::s_FindInstance();
}

void v3CursorPlacement::OnMouseMove(const camEvent& event)
{
    if (!m_bOpen || !m_pPlacementManager)
        return;
    // With Shift the move is used up here and no ray is passed on. The vertical step is negated:
    // an m_iDY of -5 adds 5 to the height offset, while an m_iDX of 3 turns by 3.
    if (event.m_uCode & camEEventFlag_SHIFT)
    {
        m_pPlacementManager->AddHeightOffset(-(f32)event.m_iDY);
        m_pPlacementManager->RotateBy((f32)event.m_iDX);
        return;
    }
    dbCursorManager* display = GetDisplayCursor();
    if (!display)
        return;
    const mgRay& ray = display->GetRay();
    // This ray lives only until the handler returns, so its address must not be kept beyond the
    // call.
    const vplPlacementRay placement{ray.m_Origin, ray.m_Direction};
    m_pPlacementManager->SetMouseRay(&placement);
}

void v3CursorPlacement::OnMouseDownLeft(const camEvent&)
{
    if (m_bOpen)
        Post("MouseDownLeft");
}

void v3CursorPlacement::OnMouseUpLeft(const camEvent&)
{
    if (m_bOpen)
        Post("MouseUpLeft");
}

void v3CursorPlacement::OnMouseDownRight(const camEvent&)
{
    if (m_bOpen)
        Post("MouseDownRight");
}

// The handlers do not touch the tool themselves: the text travels as the command's first argument
// and takes effect when the command runs. Without a command manager the input is reported and
// dropped.
void v3CursorPlacement::Post(const char* text) const
{
    ccmCommandManager* commands = ccmCommandManager::s_FindInstance();
    if (!commands)
    {
        OX_ERROR(kPlacementCursorModule, "[v3CursorPlacement] no command manager for <%s>", text);
        return;
    }
    const oxString first(text);
    commands->CreateCommand(vcmECommandType_CURSORPLACEMENT, true, &first, nullptr);
}
