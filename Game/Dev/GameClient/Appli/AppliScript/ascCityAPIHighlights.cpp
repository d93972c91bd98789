// The CitizenMgr building highlights: one entity tinted in a given colour, every building
// display switched off, the list of highlightable entities (the building display
// manager's), and the workplaces with vacant jobs tinted red by their vacancy.
#include "ascCityAPI.h"
#include "ascEntAPI.h"
#include "ceEntity.h"
#include "dbBuildingDisplayManager.h"
#include "dbCoBuildingDisplay.h"
#include "dbDisplayUtils.h"
#include "dbHighlightDesc.h"
#include "dtHighlightState.h"
#include "oxLog.h"
#include "oxVector.h"
#include "scCoBudgetAgent.h"
#include "sczCitizenManager.h"
#include "sczCoJobProvider.h"

namespace
{
const char* const kHighlightModule = "SCRIPTAPI";
// 0.6 of full opacity, truncated.
constexpr u8 kHighlightOpacity = 153;

// The entities of the building display manager's components, in its order.
void HighlightableEntities(oxVector<ceEntity*>& out)
{
    const dbBuildingDisplayManager* displays = dbBuildingDisplayManager::s_FindInstance();
    if (!displays)
        return;
    for (const dbCoBuildingDisplay* display : displays->GetDisplayComponents())
        if (display && display->GetEntity())
            out.push_back(display->GetEntity());
}
} // namespace

dbHighlightDesc ascCityAPI::s_MakeHighlight(s32 red, s32 green, s32 blue, s32 alpha)
{
    dbHighlightDesc highlight;
    highlight.m_bEnabled = true;
    // Each number keeps its low byte only.
    highlight.m_Color = mgColor((u8)red, (u8)green, (u8)blue, (u8)alpha);
    highlight.m_Road.SetColor(dtEHighlightColor_WHITE);
    highlight.m_Road.SetOpacityByte(kHighlightOpacity);
    return highlight;
}

void ascCityAPI::SetHighlightEntity(void* entity, s32 red, s32 green, s32 blue, s32 alpha)
{
    if (!entity)
    {
        OX_ERROR(kHighlightModule, "ascCityAPI::SetHighlightEntity invalid pointer");
        return;
    }
    // An entity the entity manager does not know is left alone.
    if (ceEntity* known = ascEntAPI::s_CheckEntity(entity))
        dbDisplayUtils::s_HighlightEntity(known, s_MakeHighlight(red, green, blue, alpha));
}

void ascCityAPI::ResetEntitiesHighlight()
{
    oxVector<ceEntity*> entities;
    HighlightableEntities(entities);
    const dbHighlightDesc off;
    for (ceEntity* entity : entities)
        dbDisplayUtils::s_HighlightEntity(entity, off);
}

void ascCityAPI::GetEntitiesHighlightable(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        return;
    oxVector<ceEntity*> entities;
    HighlightableEntities(entities);
    for (ceEntity* entity : entities)
        table.SetLightUserData(table.GetN() + 1, entity);
}

void ascCityAPI::HighlighBuildingsWithVacantJobs()
{
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    if (!citizens)
        return;
    // A copy: tinting a building may reach code that changes the list.
    const oxVector<sczCoJobProvider*> providers = citizens->GetJobProviders();
    for (const sczCoJobProvider* jobs : providers)
    {
        ceEntity* entity = jobs ? jobs->GetEntity() : nullptr;
        if (!entity)
            continue;
        const u32 maximum = jobs->GetMaxWorkerCount();
        const f32 vacancy = maximum ? 1.0f - (f32)jobs->GetWorkerCount() / (f32)maximum : 0.0f;
        const auto* agent =
            static_cast<const scCoBudgetAgent*>(entity->GetComponentExact(scCoBudgetAgent::E_COMPONENT_TYPE));
        if (vacancy > 0.0f && agent && agent->GetBankruptFlag() == 0)
            SetHighlightEntity(entity, (s32)(u8)(vacancy * 255.0f), 0, 0, 255);
    }
}
