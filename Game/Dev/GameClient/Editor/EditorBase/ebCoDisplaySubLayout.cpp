/*
 * Forwards placement and highlighting from a sub-layout's display to the displays of its elements,
 * and builds the sub-layout's own object. The element list is gathered afresh from the layout on
 * each call, so no element pointers are kept between calls. Both forwarding calls are virtual, so
 * an element that is itself a sub-layout passes them further down.
 */
#include "ebCoDisplaySubLayout.h"

#include "ceEntity.h"
#include "cmeMessage.h"
#include "dbPsDisplay.h"
#include "deObjectBase.h"
#include "deObjectBaseCollection.h"
#include "doObjectDesc.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"

namespace
{
constexpr s32 kDisplaySection = 1; // the DISPLAY section
} // namespace

ebCoDisplaySubLayout::ebCoDisplaySubLayout() { BindPool("EBCODISPLAYSUBLAYOUT"); }

ebCoDisplaySubLayout::~ebCoDisplaySubLayout() = default;

sltCoEditableLayout* ebCoDisplaySubLayout::GetLayout() const
{
    ceEntity* entity = GetEntity();
    return entity ? dynamic_cast<sltCoEditableLayout*>(entity->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE))
                  : nullptr;
}

// Appends to out without clearing it; with no entity or no layout, out stays as it was.
void ebCoDisplaySubLayout::CollectElementDisplays(oxVector<dbCoEditorDisplay*>& out) const
{
    sltCoEditableLayout* layout = GetLayout();
    if (!layout)
        return;
    for (sltCoEditableData* item : layout->GetItems())
    {
        ceEntity* element = item ? item->GetEntity() : nullptr;
        auto* display =
            element ? dynamic_cast<dbCoEditorDisplay*>(element->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE))
                    : nullptr;
        // Leaving out this display matters: if the layout listed its own entity, the forwarding
        // methods would call themselves without end.
        if (display && display != this)
            out.push_back(display);
    }
}

void ebCoDisplaySubLayout::OnMessage(s32 code, const cmeMessage& message)
{
    // A highlight skips the base altogether, so with no elements it has no effect here.
    if (message.GetType() != E_MESSAGE_HIGHLIGHT)
    {
        dbCoEditorDisplay::OnMessage(code, message);
        return;
    }
    oxVector<dbCoEditorDisplay*> displays;
    CollectElementDisplays(displays);
    for (dbCoEditorDisplay* display : displays)
        display->OnMessage(code, message);
}

void ebCoDisplaySubLayout::CreateDisplayObject()
{
    // The old object goes first, so an early return below leaves none rather than a stale one.
    DestroyDisplayObject();
    ceEntity* entity = GetEntity();
    const auto* section =
        entity ? dynamic_cast<const dbPsDisplay*>(entity->GetPrototypeSection(kDisplaySection, false)) : nullptr;
    deObjectBaseCollection* collection = deObjectBaseCollection::s_Find();
    if (!section || !collection)
        return;
    doObjectDesc desc;
    desc.m_strResourceFile = *section->GetModel();
    desc.m_strPlaceholderFile = *section->GetPlaceholder();
    desc.m_iScene = entity->GetScene();
    deObjectBase* object = collection->CreateSubLayoutObject(desc);
    AdoptDisplayObject(object);
    if (!object)
        return;
    object->SetOwner(this);
    // Also updates the element displays, through the override below.
    UpdateTransform();
    SetShown(!IsShown());
}

void ebCoDisplaySubLayout::UpdateTransform()
{
    dbCoEditorDisplay::UpdateTransform();
    oxVector<dbCoEditorDisplay*> displays;
    CollectElementDisplays(displays);
    for (dbCoEditorDisplay* display : displays)
        display->UpdateTransform();
}
