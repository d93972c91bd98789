/*
 * Turns presses of the left and right button into CURSORAVATAR commands, and sets the focused
 * node's state to 0 from both Update and Activate; the other input does nothing.
 */
#include "v3CursorAvatar.h"

#include "vcmECommandType.h"

v3CursorAvatar::v3CursorAvatar() = default;

v3CursorAvatar::~v3CursorAvatar() = default;

bool v3CursorAvatar::Init() { return true; }

bool v3CursorAvatar::Exit() { return true; }

bool v3CursorAvatar::Ignite()
{
    // Replaces whatever the list held, so a restart also begins with two empty entries.
    m_vReferences.assign(2, std::shared_ptr<void>());
    return true;
}

bool v3CursorAvatar::Stop()
{
    m_pFocusedNode = sgNodePtr();
    m_vReferences.clear();
    return true;
}

void v3CursorAvatar::SwitchFocusedNodeOff()
{
    // No node is focused before SetFocusedNode or after Stop, yet Update still comes through here.
    if (m_pFocusedNode)
        m_pFocusedNode->SetStateRecursive(0);
}

void v3CursorAvatar::Update(const cglTimeDesc&) { SwitchFocusedNodeOff(); }

void v3CursorAvatar::Activate(bool) { SwitchFocusedNodeOff(); }

bool v3CursorAvatar::OnCursorArrow(const camEvent&) { return false; }

void v3CursorAvatar::OnCursorSuppr(const camEvent&) {}

void v3CursorAvatar::OnMouseMove(const camEvent&) {}

void v3CursorAvatar::OnMouseDownLeft(const camEvent&) { PostCommand(vcmECommandType_CURSORAVATAR, "MouseDownLeft"); }

void v3CursorAvatar::OnMouseUpLeft(const camEvent&) {}

void v3CursorAvatar::OnMouseDownRight(const camEvent&) { PostCommand(vcmECommandType_CURSORAVATAR, "MouseDownRight"); }
