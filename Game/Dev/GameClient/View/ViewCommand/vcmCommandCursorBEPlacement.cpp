/*
 * Checks a building-editor placement request in Init, checks it again in CanReplay and passes it
 * to the building-editor cursor in Execute. Depending on the request, Init stores a text, the
 * cursor ray or no argument, and m_bPointer tells whether the ray was stored. The property set can
 * fill the request and its text without Init, which is why Execute starts with CanReplay. It
 * carries no ray, so such a command gives the cursor a null ray, and ChooseElement can then work
 * from the selection alone.
 */
#include "vcmCommandCursorBEPlacement.h"

#include <string>
#include <string_view>
#include <vector>

#include "ceEntity.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxPath.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "v3CursorBuildingEditor.h"
#include "vbViewLinks.h"
#include "vcmCommandText.h"
#include "vcmEditionAccess.h"
#include "vcmViewReceivers.h"
#include "vplEditorDataLink.h"
#include "vplPlacementState.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandCursorBEPlacement, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandCursorBEPlacement)

namespace
{
constexpr const char* kBEPlacementModule = "COMMAND";
constexpr const char* kBEDesignFolder = "Data/Design/";

const sltCoEditableData* vcmEditableDataOf(const ceEntity* entity)
{
    // Null for a null entity as well as for one without the component, so callers also use it as
    // the test for an editable element.
    return entity ? static_cast<const sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))
                  : nullptr;
}

// The entity of the edited prototype's root layout; null without the editor's data.
const ceEntity* vcmEditedRootEntity()
{
    // The link is a pointer to a function, and each step from it to the root entity may be null.
    vplEditorDataLink* (*link)() = vbViewLinks::s_Get().m_pfnEditorData;
    vplEditorDataLink* data = link ? link() : nullptr;
    const sltCoEditableLayout* root = data ? data->GetRootLayout() : nullptr;
    return root ? root->GetEntity() : nullptr;
}

// A design file name of the form "Data/Design/<name>" with a name that stays inside.
bool vcmIsDesignFile(const oxString& path)
{
    const std::string text(path.c_str());
    const std::string folder(kBEDesignFolder);
    // The folder alone is refused, because a name must follow it. For "Data/Design/a/b" the
    // confinement test sees "a/b".
    return text.size() > folder.size() && text.compare(0, folder.size(), folder) == 0 &&
           oxIsConfinedPath(std::string_view(text).substr(folder.size()));
}
} // namespace

void vcmCommandCursorBEPlacement::s_FillPropertySet(mpPropertySet<vcmCommandCursorBEPlacement>& set)
{
    set.AddVariable("Parameter", &vcmCommandCursorBEPlacement::m_strParameter, 0, "");
    set.AddVariable("CommandType", &vcmCommandCursorBEPlacement::m_eCommandType, 0, "");
}

vcmCommandCursorBEPlacement::vcmCommandCursorBEPlacement(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandCursorBEPlacement::~vcmCommandCursorBEPlacement() = default;

ccmCommand* vcmCommandCursorBEPlacement::Clone() { return OX_NEW(E_POOL) vcmCommandCursorBEPlacement(m_pDesc); }

bool vcmCommandCursorBEPlacement::Init(const oxString* first, const oxString* second)
{
    s32 request = -1;
    oxString name = first ? *first : oxString();
    name.MakeUpper();
    // A null first must be caught before the name is read. The range test relies on OPENPROTOTYPE
    // and CANCEL being the lowest and highest requests in the enum, so a request added outside
    // them would be refused here and in CanReplay.
    if (!first ||
        !vcmReadEnumText(*oxEnumText<vcmECommandCursorBEPlacementType>::s_GetInstance(), name.c_str(), request) ||
        request < vcmECommandCursorBEPlacementType_OPENPROTOTYPE || request > vcmECommandCursorBEPlacementType_CANCEL)
    {
        OX_ERROR(kBEPlacementModule, "[vcmCommandCursorBEPlacement] : <%s> names no building-editor placement request",
                 first ? first->c_str() : "");
        return false;
    }
    // Clears what an earlier Init stored, so a request without a text or ray does not inherit one.
    m_strParameter = oxString();
    m_bPointer = false;
    switch (request)
    {
    case vcmECommandCursorBEPlacementType_OPENPROTOTYPE:
        // The name comes from scripts and record files: it must stay inside the design folder.
        if (!second || !oxIsConfinedPath(second->c_str()))
        {
            OX_ERROR(kBEPlacementModule,
                     "[vcmCommandCursorBEPlacement] : design file <%s> refused: a path relative to %s without "
                     "\"..\" is needed",
                     second ? second->c_str() : "", kBEDesignFolder);
            return false;
        }
        // The folder is stored with the name, as CanReplay expects the full form: "a/b" becomes
        // "Data/Design/a/b".
        m_strParameter = oxString(kBEDesignFolder) + *second;
        break;
    case vcmECommandCursorBEPlacementType_OPENDRAGENTRY:
        if (!second || second->IsEmpty())
        {
            OX_ERROR(kBEPlacementModule, "[vcmCommandCursorBEPlacement] : OPENDRAGENTRY needs a layout entry name");
            return false;
        }
        m_strParameter = *second;
        break;
    case vcmECommandCursorBEPlacementType_OPENDRAGENTITY:
    case vcmECommandCursorBEPlacementType_OPENROTATEENTITY:
    case vcmECommandCursorBEPlacementType_VALID:
        // These requests act at the pointer, so the ray is stored now and reused by Execute even
        // if the pointer has moved since.
        GetReceivers().GetCursorRay(m_vRayOrigin, m_vRayDirection);
        m_bPointer = true;
        break;
    default:
        break;
    }
    // Set last, so a refused argument leaves the earlier request type in place although its text
    // and ray flag are already cleared.
    m_eCommandType.SetValue(request);
    return true;
}

// Picks the element to drag or rotate: first from the hits along the stored ray, then, for a
// rotation only, from the selection. Null means that nothing suitable was found.
ceEntity* vcmCommandCursorBEPlacement::ChooseElement(v3CursorBuildingEditor& cursor, bool rotate) const
{
    const oxVector<ceEntity*>& selection = cursor.GetSelection();
    ceEntity* taken = nullptr;
    if (m_bPointer)
    {
        std::vector<vcmPickHit> hits;
        GetReceivers().Pick(m_vRayOrigin, m_vRayDirection, hits);
        for (const vcmPickHit& hit : hits)
        {
            if ((hit.m_iKind != vcmPickHit::E_KIND_COMPONENT && hit.m_iKind != vcmPickHit::E_KIND_ENTITY) ||
                !hit.m_pEntity || !vcmIsEntityAlive(hit.m_pEntity))
                continue;
            // The selection holds top groups: a hit on one of their parts counts for them.
            ceEntity* top = TopElement(hit.m_pEntity);
            // With an empty selection the first live hit wins; otherwise the hit or its top group
            // must be selected. With A selected and hits on B and then on a part of A, B is passed
            // over and A is returned.
            if (selection.empty() || cursor.IsSelected(hit.m_pEntity) || cursor.IsSelected(top))
            {
                taken = top;
                break;
            }
        }
    }
    // A rotation can do without a matching hit and takes the last selected element; a drag then
    // gets null.
    if (!taken && !selection.empty() && rotate)
        taken = TopElement(selection.back());
    // Checked again here because an element from the selection has not been through the tests of
    // the loop.
    return taken && vcmIsEntityAlive(taken) && vcmEditableDataOf(taken) ? taken : nullptr;
}

ceEntity* vcmCommandCursorBEPlacement::TopElement(ceEntity* entity)
{
    // Up to the top group under the root; the bound guards against a parent chain that loops.
    const ceEntity* root = vcmEditedRootEntity();
    // Stops below the root, at a missing or identical parent, or at a parent without editable
    // data. For root R holding G, which holds P, both P and G give G. An entity without editable
    // data, or null, comes back unchanged.
    for (u32 guard = 0; guard < 4096 && vcmEditableDataOf(entity); ++guard)
    {
        ceEntity* parent = vcmEditableDataOf(entity)->GetParentElement();
        if (!parent || parent == root || parent == entity || !vcmEditableDataOf(parent))
            break;
        entity = parent;
    }
    return entity;
}

bool vcmCommandCursorBEPlacement::CanReplay(oxString& reason)
{
    const s32 request = GetRequest();
    if (request < vcmECommandCursorBEPlacementType_OPENPROTOTYPE || request > vcmECommandCursorBEPlacementType_CANCEL)
    {
        reason = "no building-editor placement request";
        return false;
    }
    // Only OPENPROTOTYPE uses the text as a file path, so the other requests skip this test. It
    // matters for a text that came from the property set and never met the check in Init.
    if (request == vcmECommandCursorBEPlacementType_OPENPROTOTYPE && !vcmIsDesignFile(m_strParameter))
    {
        reason = "design file <";
        reason += m_strParameter;
        reason += "> is not inside ";
        reason += kBEDesignFolder;
        return false;
    }
    return true;
}

bool vcmCommandCursorBEPlacement::Execute()
{
    const s32 request = GetRequest();
    oxString reason;
    if (!CanReplay(reason))
    {
        OX_ERROR(kBEPlacementModule, "[vcmCommandCursorBEPlacement] : refused: %s", reason.c_str());
        return false;
    }
    v3CursorBuildingEditor* cursor = vcmBuildingEditorCursor();
    // Without a cursor the request is dropped with a warning and not kept for later.
    if (!cursor)
    {
        OX_WARNING(kBEPlacementModule, "[vcmCommandCursorBEPlacement] : no building-editor cursor for request %d",
                   request);
        return false;
    }
    // A local copy whose address is passed on below, so the pointer is valid only until Execute
    // returns.
    vplPlacementRay ray;
    ray.m_Origin = m_vRayOrigin;
    ray.m_Direction = m_vRayDirection;
    switch (request)
    {
    case vcmECommandCursorBEPlacementType_OPENPROTOTYPE:
        return cursor->OpenPrototype(m_strParameter.c_str());
    case vcmECommandCursorBEPlacementType_OPENDRAGENTITY:
    case vcmECommandCursorBEPlacementType_OPENROTATEENTITY:
    {
        const bool rotate = request == vcmECommandCursorBEPlacementType_OPENROTATEENTITY;
        ceEntity* element = ChooseElement(*cursor, rotate);
        // StartEdit is not called without an element, and the command then reports false.
        return element && cursor->StartEdit(element, rotate, m_bPointer ? &ray : nullptr);
    }
    case vcmECommandCursorBEPlacementType_OPENDRAGENTRY:
        return cursor->OpenEntry(m_strParameter.c_str());
    case vcmECommandCursorBEPlacementType_VALID:
        // Validate and CancelEdit count as done once called, whereas the opening requests return
        // the cursor's own answer.
        cursor->Validate(m_bPointer ? &ray : nullptr);
        return true;
    case vcmECommandCursorBEPlacementType_CANCEL:
        cursor->CancelEdit();
        return true;
    default:
        return false;
    }
}
