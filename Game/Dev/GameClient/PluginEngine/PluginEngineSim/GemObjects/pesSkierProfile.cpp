/*
 * Reads skier profiles from XML through the property system and looks them up by name. Read
 * creates a profile for each newly named SkierProfile node, lets the property iterator fill it,
 * then gives it its name and index. s_FillPropertySet decides which values the iterator can reach.
 */
#include "pesSkierProfile.h"

#include <strings.h>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpXMLSerializer.h"
#include "oxLog.h"
#include "oxXML.h"

MP_IMPLEMENT_PROPERTY_SET(pesSkierProfile)
MP_IMPLEMENT_PROPERTY_ACCESSORS(pesSkierProfile, GetIterator)

void pesSkierProfile::s_FillPropertySet(mpPropertySet<pesSkierProfile>& set)
{
    // Read-only with a setter that does nothing, so reading the node's properties cannot change
    // the name the duplicate check relies on.
    set.AddVariable("Name", &pesSkierProfile::GetNameValue, &pesSkierProfile::IgnoreName, mpEFlag_READONLY, "");
    set.AddVariable("SkierLevel", &pesSkierProfile::m_eSkierLevel, mpEFlag_NONE, "");
    set.AddVariable("FunRange", &pesSkierProfile::m_vFunRange, mpEFlag_NONE, "");
    set.AddVariable("FatigueRange", &pesSkierProfile::m_vFatigueRange, mpEFlag_NONE, "");
    set.AddVariable("RiskRange", &pesSkierProfile::m_vRiskRange, mpEFlag_NONE, "");
    set.AddVariable("DebugColor", &pesSkierProfile::m_DebugColor, mpEFlag_NONE, "");
}

pesSkierProfile::pesSkierProfile() = default;

pesSkierProfile::~pesSkierProfile() = default;

bool pesSkierProfile::PostLoad(const oxXMLElement*) { return true; }

pesESkiLevel pesSkierProfile::GetSkierLevel() const
{
    // The stored enum can hold no valid value or one out of range, so it is checked here once for
    // all callers of this getter.
    if (!m_eSkierLevel.IsValid() || m_eSkierLevel.Get() < pesESkiLevel_Green ||
        m_eSkierLevel.Get() > pesESkiLevel_Revert)
        return pesESkiLevel_Green;
    return m_eSkierLevel.Get();
}

pesSkierProfile* pesSkierProfileList::Find(const oxFixedString& name) const
{
    for (const auto& profile : m_vpProfiles)
        if (profile->GetName() == name)
            return profile.get();
    return nullptr;
}

void pesSkierProfileList::Read(const oxXMLElement* root, const char* filePath)
{
    const oxXMLElement* list = root ? root->FindPath("SkierProfiles") : nullptr;
    if (!list)
        return;
    for (oxXMLElement* node = list->GetFirstChild(); node; node = node->GetNextSibling())
    {
        if (strcasecmp(node->GetName(), "SkierProfile") != 0)
            continue;
        const oxFixedString name(node->GetData());
        if (Find(name))
        {
            OX_ERROR("PluginEngineSim", "SkierProfile <%s> is already declared in file <%s>", name.c_str(),
                     filePath ? filePath : "");
            continue;
        }
        auto profile = std::make_unique<pesSkierProfile>();
        mpIterator iterator;
        profile->GetIterator(iterator);
        mpIteratorSerializeXML(iterator, node, 0);
        profile->PostLoad(node);
        profile->SetName(name.c_str());
        // Taken before the push, so the index is the profile's position in the list: the first
        // gets 0. Skipped duplicates leave no gap.
        profile->SetIndex((s32)m_vpProfiles.size());
        m_vpProfiles.push_back(std::move(profile));
    }
}
