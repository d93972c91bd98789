/*
 * Turns mouse events into brush work on the landscape editor. Button events open and close a
 * stroke through the two button flags, and mouse moves in between paint it, at most once per frame
 * counter. When the last button comes up, the stroke's record is kept in m_pLastEdit and a command
 * is posted if there is one. The editor is looked up again at each event, and without one the
 * event changes nothing.
 */
#include "v3CursorLandscape.h"

#include "camEvent.h"
#include "cglTimeDesc.h"
#include "dbDisplayManager.h"
#include "ggManager.h"
#include "ledManager.h"
#include "vcmCommandBase.h"
#include "vcmECommandType.h"

bool v3CursorLandscape::ms_bCounterSeen = false;
u32 v3CursorLandscape::ms_uLastCounter = 0;

v3CursorLandscape::v3CursorLandscape() = default;

v3CursorLandscape::~v3CursorLandscape() = default;

bool v3CursorLandscape::Init() { return true; }

bool v3CursorLandscape::Exit() { return true; }

bool v3CursorLandscape::Ignite() { return true; }

bool v3CursorLandscape::Stop() { return true; }

void v3CursorLandscape::Update(const cglTimeDesc&) {}

void v3CursorLandscape::Activate(bool) {}

bool v3CursorLandscape::OnCursorArrow(const camEvent&) { return false; }

void v3CursorLandscape::OnCursorSuppr(const camEvent&) {}

ledManager* v3CursorLandscape::FindBrush() const
{
    const vcmViewContext* context = s_GetViewContext();
    ggManagerPtr graphics =
        context && context->m_pDisplayManager ? context->m_pDisplayManager->GetGraphicsManager() : ggManagerPtr();
    // The view's own graphics manager comes first; the global instance serves when the context or
    // display gives none.
    ggManager* root = graphics ? graphics.Get() : ggManager::s_GetInstanceIfAny();
    return root ? root->GetLandscapeEditor() : nullptr;
}

ledEditRecordPtr v3CursorLandscape::TakeEdit(ledManager& brush) { return brush.TakeRecord(); }

void v3CursorLandscape::Paint(ledManager& brush, f32 strength) { brush.Apply(strength); }

void v3CursorLandscape::OnMouseMove(const camEvent& event)
{
    ledManager* brush = FindBrush();
    if (!brush)
        return;
    brush->SetCursorInput(event.m_iX, event.m_iY, event.m_iDX, event.m_iDY);
    const u32 counter = event.m_pTimeDesc ? event.m_pTimeDesc->m_uFrame : 0u;
    // The first move after a reset only notes the counter, so painting waits for a later frame.
    if (!ms_bCounterSeen)
    {
        ms_bCounterSeen = true;
        ms_uLastCounter = counter;
        return;
    }
    if ((!m_bLeftDown && !m_bRightDown) || counter == ms_uLastCounter)
        return;
    // The right button wins when both are down: a delta of 0.02 paints with -0.02.
    const f32 value = event.m_pTimeDesc ? event.m_pTimeDesc->m_fDeltaTime : 0.f;
    Paint(*brush, m_bRightDown ? -value : value);
    ms_uLastCounter = counter;
}

void v3CursorLandscape::BeginStroke(ledManager& brush)
{
    // The flag is set before this call, so the second button finds both set and joins the running
    // stroke.
    if (m_bLeftDown != m_bRightDown)
        brush.BeginStroke();
}

void v3CursorLandscape::EndStroke(ledManager& brush)
{
    if (m_bLeftDown || m_bRightDown)
        return;
    // Stored before the command is posted, as the command takes the record from here; an unchanged
    // stroke leaves it empty.
    m_pLastEdit = TakeEdit(brush);
    if (m_pLastEdit)
        PostCommand(vcmECommandType_LANDSCAPE, nullptr);
}

void v3CursorLandscape::OnMouseDownLeft(const camEvent&)
{
    ledManager* brush = FindBrush();
    if (!brush || m_bLeftDown)
        return;
    m_bLeftDown = true;
    BeginStroke(*brush);
    brush->SetStrokeKind(1);
}

void v3CursorLandscape::OnMouseUpLeft(const camEvent&)
{
    ledManager* brush = FindBrush();
    if (!brush)
        return;
    m_bLeftDown = false;
    EndStroke(*brush);
}

void v3CursorLandscape::OnMouseDownRight(const camEvent&)
{
    ledManager* brush = FindBrush();
    if (!brush || m_bRightDown)
        return;
    m_bRightDown = true;
    BeginStroke(*brush);
    brush->SetStrokeKind(0);
}

bool v3CursorLandscape::OnMouseUpRight(const camEvent&)
{
    ledManager* brush = FindBrush();
    if (!brush)
        return false;
    m_bRightDown = false;
    EndStroke(*brush);
    return true;
}
