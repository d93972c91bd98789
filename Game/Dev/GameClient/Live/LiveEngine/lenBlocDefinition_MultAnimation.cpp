/*
 * Handles a bloc whose property list depends on its data: a fixed class set, plus a per-object
 * tree with one string property for each actor. m_iActorsCount drives m_oCtActors and
 * m_pDynProperties, which are always rebuilt together by CreateDynProperties. Reading therefore
 * goes in two passes, first the class properties to learn the count, then the references.
 * GetProperty searches both places, while GetProperties iterates over the class set alone.
 */
#include "lenBlocDefinition_MultAnimation.h"

#include <cstdio>
#include <strings.h>

#include "cbPools.h"
#include "lenBlocDefinition_Animation.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpXMLSerializer.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"

namespace
{
// "reference_%02d": at least two digits.
oxString lenReferenceName(u32 index)
{
    // The longest u32 has 10 digits, so 10 letters, 10 digits and the terminator fit in 32. Index
    // 7 gives "reference_07".
    char name[32];
    std::snprintf(name, sizeof(name), "reference_%02u", index);
    return oxString(name);
}

// Compares just the 10 characters of the prefix, in any case: "Reference_07" matches,
// "animReference" does not.
bool lenIsReferenceName(const char* name) { return name && strncasecmp(name, "reference_", 10) == 0; }

// The first child element of that name, whatever its case.
oxXMLElement* lenFindChild(oxXMLElement& parent, const char* name)
{
    for (oxXMLElement* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
        if (strcasecmp(child->GetName(), name) == 0)
            return child;
    return nullptr;
}

const oxString& lenNoReference()
{
    // Static, because GetReference returns by reference and the string must outlive the call.
    static const oxString s_Empty;
    return s_Empty;
}
} // namespace

// The accessor macro used by the simpler blocs is absent here, since GetProperty has to look in
// the dynamic tree too.
MP_IMPLEMENT_DERIVED_PROPERTY_SET(lenBlocDefinition_MultAnimation, lenBlocDefinition)

void lenBlocDefinition_MultAnimation::s_FillPropertySet(mpPropertySet<lenBlocDefinition_MultAnimation>& set)
{
    using D = lenBlocDefinition_MultAnimation;
    lenSetMotionFileRestriction(set.AddVariable("animation", &D::m_strAnimation, mpEFlag_NONE, ""));
    // Read-only because a new count also needs new reference strings, which SetActorsCount and
    // reading take care of.
    lenSetLimitRestriction(set.AddVariable("actorsCount", &D::m_iActorsCount, mpEFlag_READONLY, ""), (s32)0,
                           (s32)10000);
    lenSetLimitRestriction(set.AddVariable("startTime", &D::m_fStartTime, mpEFlag_NONE, ""), 0.0f, 10000.0f);
    lenSetLimitRestriction(set.AddVariable("speed", &D::m_fSpeed, mpEFlag_NONE, ""), 0.0f, 10000.0f);
    set.AddVariable("isLooping", &D::m_bIsLooping, mpEFlag_NONE, "");
    set.AddVariable("isPlayingHere", &D::m_bIsPlayingHere, mpEFlag_NONE, "");
    set.AddVariable("animReference", &D::m_strAnimReference, mpEFlag_NONE, "");
    // The paths below "goto" reach the m_oGoto member of the same object. Without the walking set,
    // the other properties still work.
    if (mpPropertySet<lenBlocDefinition_Goto>* walking = lenBlocDefinition_Goto::s_GetPropertySet())
        set.Aggregate(walking, mpMakeAccessMethod<mpMemberAggregation<D, lenBlocDefinition_Goto>>(&D::m_oGoto), "goto");
}

lenBlocDefinition_MultAnimation::lenBlocDefinition_MultAnimation() : lenBlocDefinition(lenEBlocType_MULT_ANIMATION)
{
    // The walkers go along the network with shortcuts, trail a little and keep their own heading.
    m_oGoto.SetDistance2Ghost(1.0f);
    m_oGoto.SetLooking(false);
    m_oGoto.SetUsingPathfind(true);
    m_oGoto.SetUsingPathfindShortcut(true);
    // The count starts at 1, so a new definition already has an empty "reference_00".
    CreateDynProperties();
}

lenBlocDefinition_MultAnimation::~lenBlocDefinition_MultAnimation() { ClearDynProperties(); }

mpIterator& lenBlocDefinition_MultAnimation::GetProperties(mpIterator& out)
{
    if (mpPropertySet<lenBlocDefinition_MultAnimation>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* lenBlocDefinition_MultAnimation::GetProperty(const char* path)
{
    if (!path)
        return nullptr;
    mpPropertySet<lenBlocDefinition_MultAnimation>* set = s_GetPropertySet();
    if (mpProperty* node = set ? set->FindByPath(path) : nullptr)
    {
        // Called for its effect on the node, which belongs to the class's set and must be tied to
        // this object before the caller uses it.
        node->GetVariable(this);
        return node;
    }
    return m_pDynProperties ? m_pDynProperties->FindByPath(path) : nullptr;
}

void lenBlocDefinition_MultAnimation::ClearDynProperties()
{
    // The tree goes first, since its properties hold the addresses of the strings deleted next.
    m_pDynProperties.reset();
    for (oxString* reference : m_oCtActors)
        OX_DELETE(reference);
    m_oCtActors.clear();
}

void lenBlocDefinition_MultAnimation::CreateDynProperties()
{
    ClearDynProperties();
    // Zero passes this test and gives an empty tree; a refused count leaves no tree at all, which
    // is why users of m_pDynProperties check for null.
    if (m_iActorsCount < 0 || m_iActorsCount > s_iMaxActors)
        return;
    m_pDynProperties = std::make_unique<mpPropertyTree>();
    m_oCtActors.reserve((size_t)m_iActorsCount);
    for (s32 i = 0; i < m_iActorsCount; ++i)
    {
        // Each string is allocated on its own so its address stays fixed for the property,
        // whatever the vector does with its storage.
        oxString* reference = OX_NEW(E_POOL_LIVE) oxString();
        m_oCtActors.push_back(reference);
        m_pDynProperties->AddVariable(lenReferenceName((u32)i).c_str(), reference, mpEFlag_NONE, "");
    }
}

void lenBlocDefinition_MultAnimation::SetActorsCount(s32 count)
{
    // The earlier references are lost even when the count is unchanged, so set the count before
    // the references.
    m_iActorsCount = count;
    CreateDynProperties();
}

const oxString& lenBlocDefinition_MultAnimation::GetReference(u32 index) const
{
    return index < m_oCtActors.size() ? *m_oCtActors[index] : lenNoReference();
}

void lenBlocDefinition_MultAnimation::SetReference(u32 index, const char* reference)
{
    // An index past the end is ignored; it does not add an actor.
    if (index < m_oCtActors.size())
        *m_oCtActors[index] = reference;
}

bool lenBlocDefinition_MultAnimation::SerializeXML(oxXMLElement* element, bool write)
{
    if (!element)
        return false;
    if (write)
    {
        // Old reference elements are removed before writing. Going from 3 actors to 1 would
        // otherwise leave "reference_01" and "reference_02" in the element.
        for (oxXMLElement* child = element->GetFirstChild(); child;)
        {
            // Taken before the removal, after which the child can no longer lead to its sibling.
            oxXMLElement* next = child->GetNextSibling();
            if (lenIsReferenceName(child->GetName()))
                element->RemoveChild(child);
            child = next;
        }
        const bool base = lenBlocDefinition::SerializeXML(element, true);
        for (u32 i = 0; i < m_oCtActors.size(); ++i)
        {
            const oxString name = lenReferenceName(i);
            mpProperty* node = m_pDynProperties ? m_pDynProperties->FindByPath(name.c_str()) : nullptr;
            // Null is enough here, as a dynamic property addresses its string directly and needs
            // no owning object.
            mpBaseVariable* variable = node ? node->GetVariable(nullptr) : nullptr;
            oxXMLElement* child = variable ? element->AddChild(name.c_str()) : nullptr;
            if (child)
                mpSerializeVariableXML(*variable, child, 2);
        }
        return base;
    }
    // Must come first: it fills m_iActorsCount, which decides how many references are looked for
    // below.
    const bool base = lenBlocDefinition::SerializeXML(element, false);
    if (m_iActorsCount < 0 || m_iActorsCount > s_iMaxActors)
    {
        // Outside data: a count this large would make that many properties.
        OX_ERROR("LIVE", "[lenBlocDefinition_MultAnimation] 'actorsCount' %d outside 0 to %d: no actor is read.",
                 m_iActorsCount, s_iMaxActors);
        // Set to 0 so that the count agrees with the empty list; the result returned is still that
        // of the base.
        m_iActorsCount = 0;
    }
    // Run on every read, so references from an earlier read do not survive. A count of 3 makes
    // "reference_00" to "reference_02".
    CreateDynProperties();
    for (u32 i = 0; i < m_oCtActors.size(); ++i)
    {
        const oxString name = lenReferenceName(i);
        oxXMLElement* child = lenFindChild(*element, name.c_str());
        mpProperty* node = m_pDynProperties ? m_pDynProperties->FindByPath(name.c_str()) : nullptr;
        mpBaseVariable* variable = node ? node->GetVariable(nullptr) : nullptr;
        // A missing element is no failure: that actor's reference just stays empty.
        if (child && variable)
            mpSerializeVariableXML(*variable, child, 0);
    }
    return base;
}
