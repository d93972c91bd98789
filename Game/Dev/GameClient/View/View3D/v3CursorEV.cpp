/*
 * Passes left clicks to vinPlanetIconManager, looked up at each press and release, and does
 * nothing when there is none; the lifecycle calls just report success.
 */
#include "v3CursorEV.h"

#include "camEvent.h"

#include "vinPlanetIconManager.h"

v3CursorEV::v3CursorEV() = default;

v3CursorEV::~v3CursorEV() = default;

bool v3CursorEV::Init() { return true; }

bool v3CursorEV::Exit() { return true; }

bool v3CursorEV::Ignite() { return true; }

bool v3CursorEV::Stop() { return true; }

void v3CursorEV::Update(const cglTimeDesc&) {}

void v3CursorEV::Activate(bool) {}

// Returning true makes v3CursorManager stop before the cursor camera is told of the key; for the
// other arrows false lets OnArrow and the move run.
bool v3CursorEV::OnCursorArrow(const camEvent& event)
{
    // Page Up and Page Down would move the camera up and down: the earth view keeps its height.
    return event.GetKey() == k_uPageUp || event.GetKey() == k_uPageDown;
}

void v3CursorEV::OnCursorSuppr(const camEvent&) {}

void v3CursorEV::OnMouseMove(const camEvent&) {}

void v3CursorEV::OnMouseDownLeft(const camEvent&)
{
    if (vinPlanetIconManager* icons = vinPlanetIconManager::s_FindInstance())
        icons->OnMouseDown();
}

void v3CursorEV::OnMouseUpLeft(const camEvent&)
{
    if (vinPlanetIconManager* icons = vinPlanetIconManager::s_FindInstance())
        icons->OnMouseUp();
}

void v3CursorEV::OnMouseDownRight(const camEvent&) {}
