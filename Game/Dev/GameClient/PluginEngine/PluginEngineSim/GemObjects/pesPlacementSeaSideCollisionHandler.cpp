/*
 * Decides a collision by comparing whether the layout tags of the two entities hold the seaside
 * tag. Init caches the tag that HandleCollision tests, and while that pointer is null each pair is
 * left undecided.
 */
#include "pesPlacementSeaSideCollisionHandler.h"

#include "ceEntity.h"
#include "ctTagManager.h"
#include "sltCoLayouts.h"

namespace
{
// The first tag container of the entity's layouts; null without layouts.
const ctTagContainer* LayoutTagsOf(ceEntity* entity)
{
    auto* layouts = entity ? static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)) : nullptr;
    return layouts ? &layouts->GetTags(false) : nullptr;
}
} // namespace

pesPlacementSeaSideCollisionHandler::pesPlacementSeaSideCollisionHandler() = default;

pesPlacementSeaSideCollisionHandler::~pesPlacementSeaSideCollisionHandler() = default;

bool pesPlacementSeaSideCollisionHandler::Init()
{
    ctTagManager* tags = ctTagManager::s_FindInstance();
    m_pSeasideTag = tags ? tags->GetTag(s_szTagName) : nullptr;
    return true;
}

bool pesPlacementSeaSideCollisionHandler::HandleCollision(ceEntity* a, ceEntity* b, f32, bool& collides)
{
    const ctTagContainer* tagsA = LayoutTagsOf(a);
    const ctTagContainer* tagsB = LayoutTagsOf(b);
    if (!tagsA || !tagsB)
        return false;
    const bool seasideA = m_pSeasideTag && tagsA->HasTag(m_pSeasideTag);
    const bool seasideB = m_pSeasideTag && tagsB->HasTag(m_pSeasideTag);
    // With A tagged and B not, true != false gives a collision. With neither tagged, collides is
    // still overwritten with false, but the false return tells the caller that it is no answer.
    collides = seasideA != seasideB;
    return seasideA || seasideB;
}
