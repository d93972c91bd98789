/*
 * Edits the continents of a planet with the mouse. A pick is turned into a unit direction from the
 * origin and compared with each continent's direction to find the hovered one. A left press
 * selects it and stores the drag's starting direction; later moves apply the difference between
 * successive directions, to one continent or to its group depending on the editor mode. A right
 * drag turns or scales the selected continent. The planet is looked up for each event, and without
 * one no edit takes place.
 */
#include "v3CursorPlanetEditor.h"

#include <cmath>
#include <vector>

#include "camEvent.h"
#include "dbCursorManager.h"
#include "dbDisplayManager.h"
#include "ggManager.h"
#include "ggPlanetContinent.h"
#include "ggPlanetManager.h"
#include "mgCamera.h"
#include "mgEngineDx.h"
#include "oxMem.h"
#include "v3CameraManager.h"
#include "vcmCommandBase.h"

v3CursorPlanetEditor::v3CursorPlanetEditor() = default;

v3CursorPlanetEditor::~v3CursorPlanetEditor() = default;

bool v3CursorPlanetEditor::Init() { return true; }

bool v3CursorPlanetEditor::Exit() { return true; }

bool v3CursorPlanetEditor::Ignite() { return true; }

bool v3CursorPlanetEditor::Stop() { return true; }

void v3CursorPlanetEditor::Update(const cglTimeDesc&) {}

void v3CursorPlanetEditor::Activate(bool) {}

// Returns true, where the placement cursor returns false to let the cursor camera move.
bool v3CursorPlanetEditor::OnCursorArrow(const camEvent&) { return true; }

ggPlanetManager* v3CursorPlanetEditor::FindPlanet() const
{
    const vcmViewContext* context = s_GetViewContext();
    ggManagerPtr graphics =
        context && context->m_pDisplayManager ? context->m_pDisplayManager->GetGraphicsManager() : ggManagerPtr();
    // The global graphics manager is the fallback when the view's display manager gives none;
    // without either there is no planet.
    ggManager* root = graphics ? graphics.Get() : ggManager::s_GetInstanceIfAny();
    return root ? root->GetPlanetManager() : nullptr;
}

bool v3CursorPlanetEditor::CastMouseRay(const camEvent& event, P3f& hit) const
{
    const v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    const mgCamera* camera = cameras ? cameras->GetEngineCamera() : nullptr;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    const vcmViewContext* context = s_GetViewContext();
    dbDisplayManager* display =
        context && context->m_pDisplayManager ? context->m_pDisplayManager : dbDisplayManager::s_FindInstance();
    // Camera, engine and display are all required. On this and the other failure path the caller's
    // hit is left unwritten.
    if (!camera || !engine || !display)
        return false;
    const mgRay ray = camera->GetPickRay(P2f((f32)event.m_iX, (f32)event.m_iY), engine->GetViewport());
    std::vector<dbPickHit> hits;
    if (!display->Pick(ray, hits) || hits.empty())
        return false;
    hit = hits.front().m_Position;
    return true;
}

bool v3CursorPlanetEditor::Pick(const camEvent& event)
{
    P3f hit;
    if (!CastMouseRay(event, hit))
        return false;
    // The hit is scaled to length 1 as seen from the origin: (0, 3, 4) has length 5 and becomes
    // (0, 0.6, 0.8). This treats the origin as the planet's centre.
    const f32 length = std::sqrt(hit.x * hit.x + hit.y * hit.y + hit.z * hit.z);
    // Written as a negated comparison so that a NaN length is refused along with zero.
    // m_CurrentHit then keeps its last value.
    if (!(length > 0.f))
        return false;
    m_CurrentHit = P3f(hit.x / length, hit.y / length, hit.z / length);
    return true;
}

void v3CursorPlanetEditor::HoverPick(ggPlanetManager& planet, const camEvent& event)
{
    // Cleared before the pick, so a miss leaves no continent hovered.
    planet.SetPicked(-1);
    if (!Pick(event))
        return;
    s32 found = -1;
    // Starting from the threshold means a continent must exceed k_fHoverDot to count at all; after
    // that the largest dot product, the closest direction, wins.
    f32 best = k_fHoverDot;
    // From the last to the first: on equal values the later continent stays.
    for (s32 i = (s32)planet.GetContinentCount() - 1; i >= 0; --i)
    {
        const ggPlanetContinent* continent = planet.GetContinent((u32)i);
        if (!continent)
            continue;
        const P3f& d = continent->GetDirection();
        const f32 dot = d.x * m_CurrentHit.x + d.y * m_CurrentHit.y + d.z * m_CurrentHit.z;
        if (dot > best)
        {
            best = dot;
            found = i;
        }
    }
    if (found >= 0)
    {
        m_bItemHit = true;
        planet.SetPicked(found);
    }
}

void v3CursorPlanetEditor::OnCursorSuppr(const camEvent&)
{
    ggPlanetManager* planet = FindPlanet();
    if (!planet)
        return;
    // The removed continent is handed over and deleted here, after it has left its group. When
    // nothing is removed, selection and hover stay as they are.
    if (ggPlanetContinent* removed = planet->RemoveContinent(planet->GetSelected()))
    {
        removed->LeaveGroup();
        OX_DELETE(removed);
        // The indices after it moved down: nothing stays selected or hovered by a stale index.
        planet->SetSelected(-1);
        planet->SetPicked(-1);
    }
}

void v3CursorPlanetEditor::OnMouseMove(const camEvent& event)
{
    ggPlanetManager* planet = FindPlanet();
    if (!planet)
        return;
    // Both axes add up to one amount: 3 across and -1 down give 2, while 4 and -4 cancel out.
    const f32 moved = (f32)(event.m_iDX + event.m_iDY);
    bool handled = false;
    if (planet->GetEditorMode() == 1)
    {
        // With both buttons down this branch is skipped, so a left drag takes precedence over
        // turning and scaling.
        if (!m_bLeftDown && m_bRightDown)
        {
            if (planet->GetEditorSubMode() == 0)
                planet->SetSelectedAngle(planet->GetSelectedAngle() + moved * k_fTurnPerPixel);
            else if (planet->GetEditorSubMode() == 1)
                planet->SetSelectedScale(planet->GetSelectedScale() + moved * k_fScalePerPixel);
            handled = true;
        }
        else if (m_bLeftDown && m_bItemHit)
        {
            // The previous direction advances only after a successful pick, so if the mouse leaves
            // the surface and returns, the next move covers the whole gap. The event counts as
            // handled even on a miss, which keeps the hovered continent unchanged during the drag.
            if (Pick(event))
            {
                planet->MoveSelectedDirection(m_CurrentHit - m_PreviousHit);
                m_PreviousHit = m_CurrentHit;
            }
            handled = true;
        }
    }
    else if (planet->GetEditorMode() == ggPlanetManager::kEditorModeLink && m_bLeftDown && m_bItemHit)
    {
        // The same stepwise drag as in mode 1, applied to the selected continent's group.
        if (Pick(event))
        {
            planet->MoveSelectedGroup(m_CurrentHit - m_PreviousHit);
            m_PreviousHit = m_CurrentHit;
        }
        handled = true;
    }
    if (!handled)
        HoverPick(*planet, event);
}

void v3CursorPlanetEditor::OnMouseDownLeft(const camEvent& event)
{
    ggPlanetManager* planet = FindPlanet();
    if (!planet)
        return;
    m_bLeftDown = true;
    // The pick must come before the copy: it refreshes m_CurrentHit, so the first drag step is
    // measured from the pressed point and not from an older one. A press beside every continent
    // gives -1 and so deselects.
    HoverPick(*planet, event);
    m_PreviousHit = m_CurrentHit;
    planet->SetSelected(planet->GetPicked());
}

void v3CursorPlanetEditor::OnMouseUpLeft(const camEvent&)
{
    m_bLeftDown = false;
    m_bItemHit = false;
}

void v3CursorPlanetEditor::OnMouseDownRight(const camEvent&)
{
    // Noted before the planet is looked up, so the button state stays right without a planet.
    m_bRightDown = true;
    ggPlanetManager* planet = FindPlanet();
    // Linking needs a selected and a different hovered continent: selected 2 and hovered 5 link 5
    // to 2, while a hover of -1 or 2 does nothing. The hovered index comes from the last hover
    // pick, as no new pick is made here.
    if (planet && planet->GetEditorMode() == ggPlanetManager::kEditorModeLink && planet->GetSelected() >= 0 &&
        planet->GetPicked() >= 0 && planet->GetSelected() != planet->GetPicked())
        planet->LinkToSelected(planet->GetPicked());
}

bool v3CursorPlanetEditor::OnMouseUpRight(const camEvent&)
{
    m_bRightDown = false;
    return true;
}
