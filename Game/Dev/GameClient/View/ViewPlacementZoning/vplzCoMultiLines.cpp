/*
 * Connects a multi-line zone to the tool that lays its lines, and turns the result into valid
 * state, error flag and feedback. Update resets these, runs the tool, and checks foundations only
 * if no error was flagged.
 */
#include "vplzCoMultiLines.h"

#include "oxMem.h"
#include "scnTransportFoundationManager.h"
#include "vplzMultiLines.h"
#include "vplzPlacementSurface.h"
#include "vplzZoningManager.h"

bool vplzCoMultiLines::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    const bool result = vplzCoZone::OnCreate(entity, prototype);
    AdoptZone(OX_NEW(4) vplzMultiLines(this));
    m_PsMultiLines.InitFromPrototype(prototype);
    SetFlag(false);
    return result;
}

bool vplzCoMultiLines::OnDestroy()
{
    m_PsMultiLines.Clear();
    return vplzCoZone::OnDestroy();
}

vplzMultiLines* vplzCoMultiLines::GetTool() const { return dynamic_cast<vplzMultiLines*>(GetZone()); }

bool vplzCoMultiLines::Update(const oxVector<P3f>& points)
{
    SetFlag(false);
    m_bValid = false;
    // The surface tool reads the surface position's valid flag.
    SetSurfaceValid(false);
    // Cleared before the tool runs, so feedback from the last cursor move does not pile up.
    GetFeedbacks().clear();
    vplzMultiLines* tool = GetTool();
    if (!tool || !tool->Update(points))
        return false;
    m_bValid = tool->AreSurfacesValid();
    SetSurfaceValid(m_bValid);
    // Combined with the current flag, so that an error raised during the tool's update is not
    // lost.
    SetFlag(GetFlag() || tool->HasError());
    if (!GetFlag())
        AddFoundationFeedback();
    return true;
}

void vplzCoMultiLines::AddFoundationFeedback()
{
    scnTransportFoundationManager* foundations = scnTransportFoundationManager::s_FindInstance();
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    if (!foundations || !zoning)
        return;
    // The warning form: no markers are placed while the line is only a preview.
    scnEFeedbackStandardInfo value = scnEFeedbackStandardInfo_NONE;
    // The check reports through the value: if it is still NONE afterwards, there is nothing to
    // warn about.
    foundations->CheckChainFoundations(value, true);
    if (value == scnEFeedbackStandardInfo_NONE)
        return;
    if (scnFeedback* feedback = zoning->CreateFeedback((u32)value))
        GetFeedbacks().push_back(feedback);
}

bool vplzCoMultiLines::Validate(vplPlacementState& state)
{
    // The base check runs even when the tool's surfaces are invalid; without a tool its result
    // alone counts.
    const bool valid = vplzCoZone::Validate(state);
    const vplzMultiLines* tool = GetTool();
    return valid && (!tool || tool->AreSurfacesValid());
}
