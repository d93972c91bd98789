/*
 * Implements an entry that stands for a whole other layout, reached through m_pIncludedDefinition.
 * In FILE type that definition is borrowed: the layout manager finds it by filename on demand, or
 * SetIncludedDefinition supplies it. In GROUP type the entry owns the definition, serializes it
 * inside its own element and destroys it. SetSubLayoutType moves between the two by copying the
 * file's definition into a new group or by dropping the group.
 */
#include "sltLayoutEntrySubLayout.h"

#include <memory>

#include "mmMatrix44.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutManager.h"
#include "sltLayoutPlacement.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sltLayoutEntrySubLayout, sltLayoutEntry)
MP_IMPLEMENT_PROPERTY_ACCESSORS(sltLayoutEntrySubLayout, GetProperties)

void sltLayoutEntrySubLayout::s_FillPropertySet(mpPropertySet<sltLayoutEntrySubLayout>& set)
{
    typedef sltLayoutEntrySubLayout S;
    sltLayoutEntry::s_SetFileFilter(
        set.AddVariable("SubLayout/Filename", &S::GetFilenameProperty, &S::SetFilename, 0, ""), "*.layout");
    sltLayoutCollisionBoxInfo::s_AggregateInto(set, &S::m_CollisionBox);
    set.AddVariable("SubLayout/Type", &S::GetSubLayoutType, &S::SetSubLayoutType, 0, "");
    set.AddVariable("SubLayout/FilterType", &S::GetFilterTypeProperty, &S::SetFilterTypeProperty, 0, "");
}

sltLayoutEntrySubLayout::~sltLayoutEntrySubLayout()
{
    // Definitions are destroyed through their own type, as the manager does.
    if (m_eSubLayoutType == sltELayoutEntrySubLayoutType_GROUP)
        std::unique_ptr<sltLayoutDefinition> owned(m_pIncludedDefinition);
    m_pIncludedDefinition = nullptr;
}

oxString sltLayoutEntrySubLayout::GetFilenameProperty() const
{
    // The definition's own name comes first because SetIncludedDefinition leaves m_Filename empty.
    return m_pIncludedDefinition ? m_pIncludedDefinition->GetFileName() : m_Filename;
}

sltELayoutDefinitionFilterType sltLayoutEntrySubLayout::GetFilterTypeProperty() const
{
    // The const is cast away because GetDefinition may look the definition up and store it.
    // MAXIMUM is the answer when there is none.
    const sltLayoutDefinition* definition = const_cast<sltLayoutEntrySubLayout*>(this)->GetDefinition(false);
    return definition ? definition->GetFilterType() : sltELayoutDefinitionFilterType_MAXIMUM;
}

void sltLayoutEntrySubLayout::SetFilterTypeProperty(sltELayoutDefinitionFilterType type)
{
    // The filter type lives in the definition, not in the entry, so without a definition the value
    // is dropped.
    if (sltLayoutDefinition* definition = GetDefinition(false))
        definition->SetFilterType(type);
}

sltLayoutDefinition* sltLayoutEntrySubLayout::GetDefinition(bool reload)
{
    // A GROUP definition is returned as it is, whatever reload says. In FILE type a failed lookup
    // leaves null and is tried again on the next call; with an empty filename a reload gives null,
    // even after SetIncludedDefinition.
    if (m_eSubLayoutType == sltELayoutEntrySubLayoutType_FILE && (reload || !m_pIncludedDefinition))
    {
        sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
        m_pIncludedDefinition = manager && !m_Filename.IsEmpty() ? manager->GetLayout(m_Filename.c_str()) : nullptr;
    }
    return m_pIncludedDefinition;
}

void sltLayoutEntrySubLayout::SetFilename(const oxString& name)
{
    if (m_eSubLayoutType != sltELayoutEntrySubLayoutType_FILE)
        return;
    if (&name != &m_Filename)
        m_Filename = name;
    // Cleared even when the name is unchanged, so setting the same name forces a new lookup.
    m_pIncludedDefinition = nullptr;
}

void sltLayoutEntrySubLayout::SetIncludedDefinition(sltLayoutDefinition* definition)
{
    if (m_eSubLayoutType != sltELayoutEntrySubLayoutType_FILE)
        return;
    m_pIncludedDefinition = definition;
    // The old name has to go, or GetDefinition(true) would look it up and replace the definition
    // given here.
    m_Filename = "";
}

// Needs a non-null definition, which SetSubLayoutType checks. The entries are retired before the
// delete because RetireEntries works on the live definition.
void sltLayoutEntrySubLayout::DropGroup()
{
    // Live instances may still bind the group's entries: the manager keeps them.
    if (sltLayoutManager* manager = sltLayoutManager::s_FindInstance())
        manager->RetireEntries(*m_pIncludedDefinition);
    std::unique_ptr<sltLayoutDefinition> owned(m_pIncludedDefinition);
    m_pIncludedDefinition = nullptr;
}

void sltLayoutEntrySubLayout::SetSubLayoutType(sltELayoutEntrySubLayoutType type)
{
    if (type == m_eSubLayoutType)
        return;
    // A file is bound only on demand, so it is looked up now; otherwise an entry never asked for
    // its definition would become a group with nothing copied.
    GetDefinition(false);
    if (m_eSubLayoutType == sltELayoutEntrySubLayoutType_FILE && m_pIncludedDefinition)
    {
        m_bEditCopied = false;
        sltLayoutDefinition* file = m_pIncludedDefinition;
        // The file's definition is only borrowed, so it is copied and not deleted. Without a
        // manager the group starts as a new, unfilled definition.
        m_pIncludedDefinition = new sltLayoutDefinition();
        if (sltLayoutManager* manager = sltLayoutManager::s_FindInstance())
            manager->CopyLayout(m_pIncludedDefinition, file);
    }
    else if (m_eSubLayoutType == sltELayoutEntrySubLayoutType_GROUP && m_pIncludedDefinition)
    {
        m_bEditCopied = false;
        DropGroup();
    }
    // Changed last, since GetDefinition and the branches above go by the old type. m_Filename is
    // untouched, so a group turned back into FILE looks up the name it had before.
    m_eSubLayoutType = type;
}

bool sltLayoutEntrySubLayout::Serialize(oxXMLElement* element, bool save)
{
    if (!sltLayoutEntry::Serialize(element, save))
        return false;
    if (m_eSubLayoutType == sltELayoutEntrySubLayoutType_GROUP && element)
    {
        // Loading needs a definition to read into; saving a group that has none writes nothing
        // beyond the base part.
        if (!save && !m_pIncludedDefinition)
            m_pIncludedDefinition = new sltLayoutDefinition();
        if (m_pIncludedDefinition)
            m_pIncludedDefinition->Serialize(element, save);
    }
    return true;
}

bool sltLayoutEntrySubLayout::SetFromSection(const sltLayoutPlacement& placement)
{
    P3f a = placement.m_aOrientation[0];
    P3f b = placement.m_aOrientation[1];
    // The cross product supplies the third axis, so the two given ones must not be parallel.
    // Normalizing drops their lengths: (2, 0, 0) and (0, 3, 0) give (0, 0, 6), and the axes become
    // unit x, y and z.
    P3f c = P3f::Cross(a, b);
    a.Normalize();
    b.Normalize();
    c.Normalize();
    mmMatrix44 matrix;
    matrix.SetIdentity();
    matrix.SetAxisX(a);
    matrix.SetAxisY(b);
    matrix.SetAxisZ(c);
    matrix.SetTranslation(placement.m_Position);
    mmTransform transform;
    transform.SetFromMatrix(matrix);
    SetTransform(transform);
    // A null definition is passed on too and clears the binding, while the collision box then
    // stays as it was.
    SetIncludedDefinition(placement.m_pDefinition);
    if (placement.m_pDefinition)
    {
        m_CollisionBox.SetBox(placement.m_pDefinition->GetBounds());
        m_CollisionBox.SetType(sltELayoutCollisionBoxType_FROMAABB);
        m_CollisionBox.SetEntirelyInside(false);
    }
    return true;
}
