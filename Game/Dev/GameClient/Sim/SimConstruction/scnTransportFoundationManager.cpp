#include "scnTransportFoundationManager.h"

#include <cstdio>

#include "ctTagManager.h"
#include "scnTransportFoundationRef.h"

namespace
{
const char* const kKindNames[scnTransportFoundationManager::E_FOUNDATION_KIND_COUNT] = {"Begin", "End", "Deck", "Pier",
                                                                                        "MainPier"};
} // namespace

scnTransportFoundationManager::scnTransportFoundationManager() { m_sName = "scnTransportFoundationManager"; }

scnTransportFoundationManager::~scnTransportFoundationManager() = default;

bool scnTransportFoundationManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    LookUpFoundationTags();
    return result;
}

void scnTransportFoundationManager::LookUpFoundationTags()
{
    m_vFoundationTags.assign(E_FOUNDATION_KIND_COUNT, nullptr);
    const ctTagManager* tags = ctTagManager::s_GetInstance();
    if (!tags)
        return;
    for (u32 kind = 0; kind < E_FOUNDATION_KIND_COUNT; ++kind)
    {
        char name[64];
        std::snprintf(name, sizeof(name), "RoadSectionFoundation%s", kKindNames[kind]);
        m_vFoundationTags[kind] = tags->GetTag(name);
    }
}

void scnTransportFoundationManager::AddFoundationTag(const scnTransportFoundationRef& foundation,
                                                     oxVector<ctTag*>& tags) const
{
    if (!foundation.m_pPrototype || foundation.m_eKind >= m_vFoundationTags.size())
        return;
    const ctTag* kindTag = m_vFoundationTags[foundation.m_eKind];
    if (!kindTag || foundation.m_uIndex >= kindTag->GetChildren().size())
        return;
    tags.push_back(kindTag->GetChildren()[foundation.m_uIndex]);
}
