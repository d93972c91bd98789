/*
 * Maps the section's upgrades and name to properties, then walks that one property tree both to
 * read XML and to save or load the chunk. The upgrade records must exist before the walk, because
 * their paths address them by index. GetName fills an empty name from the view section on demand.
 */
#include "pesPsGemTourismBuilding.h"

#include <cstdio>

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxStreamIO.h"
#include "sbPropertyXML.h"

CE_IMPLEMENT_SECTION_PROPERTIES(pesPsGemTourismBuilding, cePrototypeSection)

void pesPsGemTourismBuilding::s_FillPropertySet(mpPropertySet<pesPsGemTourismBuilding>& set)
{
    // Without a property set for the upgrade type, the section still gets its Name property.
    if (mpPropertySet<gtbPsUpgrade>* upgrade = sbGetClassPropertySet<gtbPsUpgrade>())
    {
        char path[32];
        for (u32 i = 0; i < E_UPGRADE_COUNT; ++i)
        {
            // Indexes start at 0 and paths at 1: i = 0 gives "Upgrades/Upgrade1" and i = 3 gives
            // "Upgrades/Upgrade4", 17 characters that fit the buffer with their terminator.
            std::snprintf(path, sizeof(path), "Upgrades/Upgrade%u", i + 1);
            set.Aggregate(upgrade,
                          mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<pesPsGemTourismBuilding, gtbPsUpgrade>>(
                              &pesPsGemTourismBuilding::m_vUpgrades, i),
                          path);
        }
    }
    set.AddVariable("Name", &pesPsGemTourismBuilding::m_Name, mpEFlag_READONLY, "");
}

pesPsGemTourismBuilding::pesPsGemTourismBuilding() : m_vUpgrades(E_UPGRADE_COUNT) { BindPool(s_szPoolName); }

pesPsGemTourismBuilding::~pesPsGemTourismBuilding() = default;

bool pesPsGemTourismBuilding::Create(oxXML*, oxXMLElement* element)
{
    // A missing node keeps the constructed values and counts as success.
    if (!element)
        return true;
    mpIterator iterator;
    GetIterator(iterator);
    return !iterator.IsValid() || iterator.SerializeXML(element, 0);
}

bool pesPsGemTourismBuilding::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (tag.GetVersion() < 1)
        return true;
    mpIterator iterator;
    GetIterator(iterator);
    return iterator.IsValid() && iterator.SerializeAll(stream, stream.IsLoading() ? 0 : 3);
}

oxFixedString pesPsGemTourismBuilding::s_ViewName(ceEntityPrototype* prototype)
{
    cePrototypeSection* view = prototype ? prototype->GetSection(E_VIEW_SECTION_TYPE, true) : nullptr;
    mpBaseVariable* key = view ? view->GetProperty("View/NameKey") : nullptr;
    oxString text;
    // At least two characters are needed, since the first is skipped: "xAB" gives "AB", while "x"
    // alone gives an empty name.
    if (key && key->ToString(text) && text.GetLength() > 1)
        return oxFixedString(text.c_str() + 1);
    return oxFixedString();
}

const oxFixedString& pesPsGemTourismBuilding::GetName()
{
    // As long as the lookup finds nothing, the name stays empty and the next call tries again.
    if (m_Name.IsEmpty())
        m_Name = s_ViewName(GetPrototype());
    return m_Name;
}
