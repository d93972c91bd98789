#include "dlaLayerDisplayManager.h"

#include "Texture.h"

dlaLayerDisplayManager::dlaLayerDisplayManager() { m_sName = "dlaLayerDisplayManager"; }

dlaLayerDisplayManager::~dlaLayerDisplayManager() = default;

bool dlaLayerDisplayManager::Ignite(const cmIgniteContext& context, dbBuildingDisplayManager* buildings)
{
    m_pBuildings = buildings;
    return Ignite(context);
}
