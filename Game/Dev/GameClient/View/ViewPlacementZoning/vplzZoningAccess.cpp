// The placement tools' calls into the zoning manager (vplZoningAccess.h).
#include "vplZoningAccess.h"

#include "vplzZoningManager.h"

// Without a zoning manager the tags stay unchanged.
void vplZoningApplyAdditionalTags(ctTagContainer& tags)
{
    if (const vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
        zoning->ApplyAdditionalTags(tags);
}

// Without a zoning manager no preview counts as in use.
bool vplZoningIsPreviewInUse(const ceEntity* entity)
{
    const vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    return zoning && zoning->IsPreviewInUse(entity);
}

void vplZoningReleasePlacement()
{
    if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
    {
        // The placement is reset before the entity pools are purged; without a manager neither
        // step runs.
        zoning->ResetPlacement();
        zoning->PurgeEntityPools();
    }
}
