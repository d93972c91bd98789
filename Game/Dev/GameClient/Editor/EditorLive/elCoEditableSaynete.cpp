/*
 * Builds a scene's layout definition lazily: OnCreate leaves it null, and the first GetDefinition
 * that finds a scene entry makes and stores one, which later calls return.
 */
#include "elCoEditableSaynete.h"

#include "ceEntity.h"
#include "lsnLayoutEntrySaynete.h"
#include "sltCoEditableData.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutManager.h"

elCoEditableSaynete::elCoEditableSaynete() { BindPool("ELCOEDITABLESAYNETE"); }

elCoEditableSaynete::~elCoEditableSaynete() = default;

bool elCoEditableSaynete::OnCreate(ceEntity*, ceEntityPrototype*)
{
    // The null is what GetDefinition tests to know that nothing has been made yet.
    SetDefinition(nullptr);
    return true;
}

sltLayoutDefinition* elCoEditableSaynete::GetDefinition() const
{
    if (sltLayoutDefinition* made = sltCoEditableLayout::GetDefinition())
        return made;
    ceEntity* entity = GetEntity();
    auto* data =
        entity ? dynamic_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE)) : nullptr;
    auto* entry = data ? dynamic_cast<lsnLayoutEntrySaynete*>(data->GetEntry()) : nullptr;
    // Nothing is stored on this path, so a later call looks at the entry afresh.
    if (!entry || !entry->IsType(sltELayoutEntryType_SAYNETE))
        return nullptr;
    auto* definition = new sltLayoutDefinition();
    if (sltLayoutManager* layouts = sltLayoutManager::s_FindInstance())
    {
        layouts->PrepareLayout(entry->GetPrototype().c_str());
        definition->SetBaseFileName(entry->GetPrototype());
    }
    // The getter is const but has to store its result; without this, every call would allocate
    // another definition.
    const_cast<elCoEditableSaynete*>(this)->SetDefinition(definition);
    return definition;
}
