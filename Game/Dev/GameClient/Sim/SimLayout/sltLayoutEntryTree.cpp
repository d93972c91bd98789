/*
 * Registers the properties of tree and furniture entries under path names, each tied to a getter
 * and setter pair of the entry. Furniture adds a second pass to loading and copying, because
 * AlwaysVisible and TrulyAlwaysVisible both write m_iAlwaysVisible and the later write wins. That
 * pass finds the property by its path, so the path registered here and those used in Serialize and
 * CopyPropertiesTo must stay equal.
 */
#include "sltLayoutEntryTree.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxXML.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutEntryTree, sltLayoutEntry)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutEntryTree, GetProperties)

void sltLayoutEntryTree::s_FillPropertySet(mpPropertySet<sltLayoutEntryTree>& set)
{
    typedef sltLayoutEntryTree T;
    sltLayoutEntry::s_SetFileFilter(
        set.AddVariable("Tree/ResourceFile", &T::GetResourceFile, &T::SetResourceFile, 0, ""), "*.spt");
    set.AddVariable("Tree/PresenceProbability", &T::GetPresenceProbability, &T::SetPresenceProbability, 0, "");
    set.AddVariable("Tree/RotationRandom_Min", &T::GetRotationRandomMin, &T::SetRotationRandomMin, 0, "");
    set.AddVariable("Tree/RotationRandom_Max", &T::GetRotationRandomMax, &T::SetRotationRandomMax, 0, "");
    set.AddVariable("Tree/ScaleRandom_Min", &T::GetScaleRandomMin, &T::SetScaleRandomMin, 0, "");
    set.AddVariable("Tree/ScaleRandom_Max", &T::GetScaleRandomMax, &T::SetScaleRandomMax, 0, "");
    sltLayoutCollisionBoxInfo::s_AggregateInto(set, &T::m_CollisionBoxInfo);
}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutEntryFurniture, sltLayoutEntry)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutEntryFurniture, GetProperties)

void sltLayoutEntryFurniture::s_FillPropertySet(mpPropertySet<sltLayoutEntryFurniture>& set)
{
    typedef sltLayoutEntryFurniture T;
    sltLayoutEntry::s_SetFileFilter(
        set.AddVariable("Furniture/ResourceFile", &T::GetResourceFile, &T::SetResourceFile, 0, ""), "*.sgbin");
    set.AddVariable("Furniture/PresenceProbability", &T::GetPresenceProbability, &T::SetPresenceProbability, 0, "");
    set.AddVariable("Furniture/AlwaysVisible", &T::GetAlwaysVisible, &T::SetAlwaysVisible, 0, "");
    set.AddVariable("Furniture/TrulyAlwaysVisible", &T::IsTrulyAlwaysVisible, &T::SetTrulyAlwaysVisible, 0, "");
    set.AddVariable("Furniture/Visibility", &T::GetVisibility, &T::SetVisibility, 0, "");
    // SetResourceFile invalidates the box, so a file applied after the box would discard a box
    // just read; keep the box registered after the file.
    sltLayoutCollisionBoxInfo::s_AggregateInto(set, &T::m_CollisionBoxInfo);
}

bool sltLayoutEntryFurniture::Serialize(oxXMLElement* element, bool save)
{
    const bool result = sltLayoutEntry::Serialize(element, save);
    if (save || !element)
        return result;
    // With 3 stored and TrulyAlwaysVisible false, the base pass ends at 0 and this step brings
    // back 3. An element without the path keeps the result of the base pass.
    const oxXMLElement* stored = element->FindPath("Furniture/AlwaysVisible");
    mpProperty* node = stored ? GetProperty("Furniture/AlwaysVisible") : nullptr;
    if (mpBaseVariable* variable = node ? node->GetVariable(this) : nullptr)
        variable->FromString(oxString(stored->GetData()));
    return result;
}

bool sltLayoutEntryFurniture::CopyPropertiesTo(sltLayoutEntry& target)
{
    // The target must be a furniture entry, since the cast below is not checked.
    if (!sltLayoutEntry::CopyPropertiesTo(target))
        return false;
    mpProperty* node = GetProperty("Furniture/AlwaysVisible");
    oxString text;
    // The value travels as text, read from this entry first and then parsed into the target's own
    // variable.
    if (mpBaseVariable* from = node ? node->GetVariable(this) : nullptr; from && from->ToString(text))
        if (mpBaseVariable* to = node->GetVariable(static_cast<sltLayoutEntryFurniture*>(&target)))
            to->FromString(text);
    return true;
}
