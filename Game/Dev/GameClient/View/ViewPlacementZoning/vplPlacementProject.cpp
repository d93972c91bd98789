// The source of ViewPlacement's project tool, in the zoning room: a project is a zone
// whose elements it opens and closes.
#include "vplPlacementProject.h"

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "cbPools.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"
#include "vplPSPlacement.h"
#include "vplPlacementManager.h"
#include "vplzCoProjectZone.h"
#include "vplzProjectElement.h"
#include "vplzPsProject.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

namespace
{
// Drives the project placement by passing each tool call on to the element the project currently
// has open. The project component is looked up from the state's entity on every call, and the open
// element supplies its own tool and its own placement state. Ray and cursor data are copied into
// that inner state, and validity and completion are copied back out to the project's state.
// Elements enter through AddElement, usually from a text command, and Commit finishes the project
// once no element is open.
constexpr const char* kModule = "VIEWPLACEMENT";

// Gives null for a null state, a state without an entity, or a section of another class, so
// callers need a single test.
vplzPsProject* ProjectSectionOf(const vplPlacementState* state)
{
    ceEntity* entity = state ? state->GetEntity() : nullptr;
    return entity ? dynamic_cast<vplzPsProject*>(entity->GetPrototypeSection(sbEPrototypeSection_PROJECT, true))
                  : nullptr;
}

// The element kind of a placement type; -1 when it cannot be a project's element.
s32 ElementKindOf(s32 type)
{
    switch (type)
    {
    case vplEPlacementType_BUILDING:
        return vplzProjectElement::E_KIND_BUILDING;
    case vplEPlacementType_ROAD:
        return vplzProjectElement::E_KIND_ROAD;
    case vplEPlacementType_SURFACE:
        return vplzProjectElement::E_KIND_SURFACE;
    case vplEPlacementType_ROUTE:
        return vplzProjectElement::E_KIND_ROUTE;
    default:
        return -1;
    }
}

// Copies just the ray and the cursor hit; the clicked points, path and flags of the two states
// stay separate.
void CopyRay(const vplPlacementState& from, vplPlacementState& to)
{
    to.m_Ray = from.m_Ray;
    to.m_CursorHit = from.m_CursorHit;
}
} // namespace

// Accepts a null state, which is why methods that test the project, element or tool first can go
// on to use the state without a check of their own.
vplzCoProjectZone* vplPlacementProject::s_GetProject(const vplPlacementState* state)
{
    ceEntity* entity = state ? state->GetEntity() : nullptr;
    return entity ? dynamic_cast<vplzCoProjectZone*>(entity->GetComponent(vplzCoProjectZone::E_COMPONENT_TYPE))
                  : nullptr;
}

// The project zone component is required, but the prototype's project section is optional: without
// it the tool still opens and no hook runs.
bool vplPlacementProject::Open(vplPlacementState* state)
{
    if (!s_GetProject(state))
        return false;
    if (vplzPsProject* section = ProjectSectionOf(state))
        section->OnOpen(state->GetEntity());
    return true;
}

// The section's close hook runs before the elements are reset, so it still finds the project's
// elements in place.
void vplPlacementProject::Close(vplPlacementState* state)
{
    vplzCoProjectZone* project = s_GetProject(state);
    if (!project)
        return;
    if (vplzPsProject* section = ProjectSectionOf(state))
        section->OnClose();
    project->ResetElements();
}

void vplPlacementProject::ComputeCost(vplPlacementState* state)
{
    if (vplzCoProjectZone* project = s_GetProject(state))
        project->ComputeCost(*state);
}

bool vplPlacementProject::IsComplete(vplPlacementState* state)
{
    vplzCoProjectZone* project = s_GetProject(state);
    vplzProjectElement* element = project ? project->GetOpenElement() : nullptr;
    vplPlacement* tool = element ? element->GetTool() : nullptr;
    if (!tool)
        return false;
    // The tool is asked first and the flag read afterwards, because the call may change the
    // element's state. The returned answer and the copied flag are two separate values and need
    // not agree.
    const bool complete = tool->IsComplete(&element->GetState());
    state->m_bComplete = element->GetState().m_bComplete;
    return complete;
}

// The points go to the open element's state, not the project's; with no open element or tool the
// path is refused with false.
bool vplPlacementProject::SetPath(vplPlacementState* state, const oxVector<P3f>& points)
{
    vplzCoProjectZone* project = s_GetProject(state);
    vplzProjectElement* element = project ? project->GetOpenElement() : nullptr;
    vplPlacement* tool = element ? element->GetTool() : nullptr;
    return tool && tool->SetPath(&element->GetState(), points);
}

bool vplPlacementProject::UpdateFromRay(vplPlacementState* state)
{
    vplzCoProjectZone* project = s_GetProject(state);
    vplzProjectElement* open = project ? project->GetOpenElement() : nullptr;
    vplPlacement* tool = open ? open->GetTool() : nullptr;
    // With nothing being placed, just the ground hit under the cursor is refreshed. Past this test
    // both project and open are known to be non-null.
    if (!tool)
    {
        GetGroundHit(state->m_Ray, state->m_RayHit, true, false, true);
        return true;
    }
    // The open element is left out because its own tool updates it just below.
    for (vplzProjectElement* element : project->GetElements())
        if (element != open)
            element->Refresh();
    vplPlacementState& own = open->GetState();
    CopyRay(*state, own);
    const bool answer = tool->UpdateFromRay(&own);
    // The tool may move the cursor hit, for example by snapping it, so the result is copied back
    // for the project's state to show the same position.
    CopyRay(own, *state);
    return answer;
}

// The result tells whether the state has an entity; the element tool's own answer is not passed
// on.
bool vplPlacementProject::Validate(vplPlacementState* state)
{
    if (!state || !state->GetEntity())
        return false;
    vplzCoProjectZone* project = s_GetProject(state);
    vplzProjectElement* open = project ? project->GetOpenElement() : nullptr;
    if (vplPlacement* tool = open ? open->GetTool() : nullptr)
        tool->Validate(&open->GetState());
    return true;
}

bool vplPlacementProject::Update(vplPlacementState* state)
{
    if (!state || !state->GetEntity())
        return false;
    vplzCoProjectZone* project = s_GetProject(state);
    if (project)
    {
        // Validation comes before the project info is read, both for the feedbacks here and for
        // the validity flag below.
        project->Validate(*state);
        if (vplPlacementManager* manager = s_GetContext().m_pManager)
            for (const oxString& feedback : project->GetProjectInfo().m_vFeedbacks)
                manager->AddFeedbackFromXml(feedback.c_str());
    }
    vplzProjectElement* open = project ? project->GetOpenElement() : nullptr;
    // Validity comes from the whole project, while completion comes from the open element alone.
    // With no element open the state counts as valid but not complete.
    if (open)
    {
        state->m_bValid = project->GetProjectInfo().m_bValid;
        state->m_bComplete = open->GetState().m_bComplete;
        state->m_bRepeat = false;
    }
    else
    {
        state->m_bValid = true;
        state->m_bComplete = false;
    }
    return true;
}

bool vplPlacementProject::AddPoint(vplPlacementState* state)
{
    vplzCoProjectZone* project = s_GetProject(state);
    vplzProjectElement* open = project ? project->GetOpenElement() : nullptr;
    vplPlacement* tool = open ? open->GetTool() : nullptr;
    if (!tool)
        return false;
    // A complete element takes no further point, yet the click still counts as handled.
    if (open->GetState().m_bComplete)
        return true;
    return tool->AddPoint(&open->GetState());
}

bool vplPlacementProject::RemoveLastPoint(vplPlacementState* state)
{
    if (!state || !state->GetEntity())
        return false;
    vplzCoProjectZone* project = s_GetProject(state);
    vplzProjectElement* open = project ? project->GetOpenElement() : nullptr;
    vplPlacement* tool = open ? open->GetTool() : nullptr;
    if (!tool)
        return true;
    // When the tool answers false, the element is closed and the project stays. The call then
    // still returns true, as it does when no element is open.
    if (!tool->RemoveLastPoint(&open->GetState()))
        project->CloseElement();
    return true;
}

bool vplPlacementProject::Commit(vplPlacementState* state)
{
    if (!state || !state->GetEntity())
        return false;
    vplzCoProjectZone* project = s_GetProject(state);
    if (!project)
        return false;
    // A true result therefore means the project is finished: a commit with an element open answers
    // false, and a later one with none open reaches FinishProject.
    if (project->GetOpenElement())
    {
        // The element joins the project; the project itself stays open.
        project->CancelElement();
        return false;
    }
    project->FinishProject();
    return true;
}

// Appends one compact DefaultPrototype element, holding the file name, after the given options.
// Null arguments count as empty text.
oxString vplPlacementProject::s_DefaultPrototypeOptions(const char* options, const char* file)
{
    oxXML document;
    oxXMLElement* element = document.AddChild("DefaultPrototype", file ? file : "");
    oxString written;
    if (element)
        element->Write(written, false, 0, oxEXMLOutput_COMPACT);
    oxString text(options ? options : "");
    text += written.c_str();
    return text;
}

// Follows delegates by calling itself until a prototype has none, then builds the element from
// that last one. If A delegates to B, the second call gets A's options followed by an element
// naming A's file, and the element is made from B.
bool vplPlacementProject::AddElement(vplPlacementState* state, const char* prototypeName, const char* options)
{
    if (!state || !state->GetEntity())
        return false;
    vplzCoProjectZone* project = s_GetProject(state);
    if (!project)
    {
        OX_ERROR(kModule, "vplPlacementProject : state don't reference a project entity.");
        return false;
    }
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntityPrototype* prototype = entities && prototypeName ? entities->GetPrototype(prototypeName) : nullptr;
    if (!prototype)
    {
        OX_ERROR(kModule, "vplPlacementProject : added class not found.");
        return false;
    }
    auto* section = dynamic_cast<vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, true));
    if (section && section->GetDelegatePrototype())
    {
        // A chain of delegates that never ends stops at the manager's depth limit.
        if (m_iDelegateDepth >= vplPlacementManager::E_MAX_DELEGATE_DEPTH)
        {
            OX_ERROR(kModule, "vplPlacementProject : no placing object found.");
            return false;
        }
        const oxString text = s_DefaultPrototypeOptions(options, prototype->GetFilename().c_str());
        // The depth is a member, so it must be lowered again after the nested call, whatever that
        // call returned; otherwise later additions would reach the limit early.
        ++m_iDelegateDepth;
        const bool added = AddElement(state, section->GetDelegatePrototype()->GetFilename().c_str(), text.c_str());
        --m_iDelegateDepth;
        return added;
    }
    vplPlacementManager* manager = s_GetContext().m_pManager;
    // Reached just for the end of a delegate chain, so the manager gets the accumulated options
    // once, before the element is created.
    if (manager)
        manager->ApplyOptions(options);
    const s32 kind = ElementKindOf(section ? (s32)section->GetType() : -1);
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    vplzZoningFactory* factory = zoning ? zoning->GetZoningFactory() : nullptr;
    vplzProjectElement* element = kind >= 0 && factory ? factory->CreateProjectElement(kind, project) : nullptr;
    if (!element)
    {
        OX_ERROR(kModule, "vplPlacementProject : no placing object found.");
        return false;
    }
    vplPlacement* tool = element->GetTool();
    // The order matters: the state is prepared from the prototype before the tool opens on it, and
    // the project opens the element after both succeed.
    if (tool && element->GetState().PrepareFromPrototype(prototype) && tool->Open(&element->GetState()))
    {
        project->OpenElement(element);
        return true;
    }
    // An element that could not be opened was never handed to the project, so it is closed and
    // given back to the factory that made it. The factory is non-null here, since the element came
    // from it.
    element->Close();
    vplzPlacementSurface* unused = element;
    factory->ReleaseSurface(unused);
    return true;
}

// Drops the elements but, unlike Close, does not call the section's close hook.
bool vplPlacementProject::CancelProject(vplPlacementState* state)
{
    if (vplzCoProjectZone* project = s_GetProject(state))
        project->ResetElements();
    return true;
}

// Three words are reserved: close does nothing here, validate asks the manager to update and
// commit, and cancel resets the elements. Any other text is taken as the name of a prototype to
// add.
void vplPlacementProject::HandleCommandText(vplPlacementState* state, const char* text, const char* options)
{
    const oxString command(text ? text : "");
    if (command == "close")
        return;
    if (command == "validate")
    {
        if (vplPlacementManager* manager = s_GetContext().m_pManager)
            manager->UpdateAndCommit(nullptr);
        return;
    }
    if (command == "cancel")
    {
        CancelProject(state);
        return;
    }
    AddElement(state, command.c_str(), options);
}
