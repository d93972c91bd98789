/*
 * Builds the scene content for a building playback from the current playback definition, which is
 * read when the command runs and not stored in it. Execute resolves the prototype path, creates
 * the entity, and then places it according to the first position component it finds: a point
 * position, a surface outline or a transport line. The layout is looked up once beforehand and
 * applied after the placing, and enabling the entity comes last. The checks that can fail all come
 * before the entity exists, so a false result leaves nothing to undo.
 */
#include "vcmCommandPlaybackPlacement.h"

#include <cstring>
#include <string>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "lsnBEQDefinition.h"
#include "mmPnt.h"
#include "oxFileUtils.h"
#include "oxMem.h"
#include "oxVector.h"
#include "sbCoEntityPosition.h"
#include "scnConstructionTypes.h"
#include "scnCoConstructionState.h"
#include "scnTransportFoundationManager.h"
#include "sltCoLayouts.h"
#include "sltLayoutManager.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSOExpand.h"
#include "ssfSurfaceManager.h"
#include "ssfSurfaceOperation.h"
#include "ssfSurfaceTypes.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"

namespace
{
constexpr const char* kPlaybackDesignFolder = "data/design/";

// The layout of a building or road, unless it is the current one already.
void vcmSetPlaybackLayout(ceEntity* entity, sltLayoutDefinition* layout)
{
    // An entity without a layouts component is left alone, as is one for which no layout was found
    // (null).
    auto* layouts = static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    if (layout && layouts && layouts->GetCurrentLayout() != layout)
        layouts->SetDefinition(layout);
}
} // namespace

vcmCommandPlaybackPlacement::vcmCommandPlaybackPlacement(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandPlaybackPlacement::~vcmCommandPlaybackPlacement() = default;

ccmCommand* vcmCommandPlaybackPlacement::Clone() { return OX_NEW(E_POOL) vcmCommandPlaybackPlacement(m_pDesc); }

bool vcmCommandPlaybackPlacement::Init(const oxString*, const oxString*)
{
    // Only tests that a definition is there and keeps no pointer to it; Execute asks again,
    // because the definition may have changed by the time the command runs.
    return lsnBEQDefinition::s_GetPlaybackFilter() != nullptr;
}

// Example: "\Houses\A.xml" gives "data/design/houses/a.xml". An empty name would give the bare
// folder, which is why Execute refuses an empty name before calling this.
oxString vcmCommandPlaybackPlacement::s_PrototypePath(const oxString& name)
{
    oxString normalised = name;
    oxFileFunc::NormalizePath(normalised);
    std::string path(normalised.c_str() ? normalised.c_str() : "");
    // Removes a whole run of leading separators. For a path made only of separators the search
    // gives npos, and the erase then empties the string.
    path.erase(0, path.find_first_not_of('/'));
    if (path.find(kPlaybackDesignFolder) == std::string::npos)
        path.insert(0, kPlaybackDesignFolder);
    return oxString(path.c_str());
}

bool vcmCommandPlaybackPlacement::Execute()
{
    const lsnBEQDefinition* definition = lsnBEQDefinition::s_GetPlaybackFilter();
    if (!definition || definition->m_sName.IsEmpty())
        return false;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!entities)
        return false;
    // The entity manager refuses a path that leaves the data folder, with its own report.
    const oxString path = s_PrototypePath(definition->m_sName);
    ceEntityPrototype* prototype = entities->GetPrototype(path.c_str());
    if (!prototype)
        return false;
    ceEntity* entity = entities->CreateEntity(prototype, true);
    if (!entity)
        return false;

    // Stays null when the definition names no layout, the entity cannot take one, or the manager
    // is absent or does not have it. The placing below goes on without a layout in that case.
    sltLayoutDefinition* layout = nullptr;
    if (!definition->m_sSecondName.IsEmpty() && entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE))
        if (sltLayoutManager* layouts = sltLayoutManager::s_FindInstance())
            layout = layouts->GetLayout(definition->m_sSecondName.c_str());

    const P3f origin(0.0f, 0.0f, 0.0f);
    // The order of these branches decides for an entity with more than one of the components: the
    // point position wins over the surface, and the surface over the line. An entity with none of
    // them is still enabled, but not placed.
    if (auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
    {
        position->SetPosition(origin);
        if (auto* state =
                static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE)))
            state->SetState(scnEConstructionState_NORMAL);
        vcmSetPlaybackLayout(entity, layout);
    }
    else if (auto* surface =
                 static_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE)))
    {
        oxVector<P3f> outline;
        // Six corners on the ground plane, within 100 of the origin along both axes. The origin is
        // itself a corner, a notch between (-50, 100) and (100, 50), so the outline is concave.
        for (const P2f& point : {P2f(-50.0f, -100.0f), P2f(-100.0f, 0.0f), P2f(-50.0f, 100.0f), P2f(0.0f, 0.0f),
                                 P2f(100.0f, 50.0f), P2f(100.0f, -100.0f)})
            outline.push_back(P3f(point.x, point.y, 0.0f));
        // The expansions among the surface's operations are marked for computing between the two
        // passes, so that the second one grows them over the surface the first one made.
        surface->SetOutline(outline);
        for (ssfSurfaceOperation* operation : surface->GetSurfaces())
            if (operation && operation->IsKindOf(ssfESurfaceType_SO_EXPAND))
                static_cast<ssfSOExpand*>(operation)->EnableCompute(true);
        surface->SetOutline(outline);
        // A surface gets its layout through the surface manager, section by section, and not
        // through the layouts component as buildings and roads do. This follows the second outline
        // pass, so that it works on the final sections.
        if (layout)
            if (ssfSurfaceManager* surfaces = ssfSurfaceManager::s_FindInstance())
                surfaces->RefreshSectionLayoutsWith(surface, layout);
    }
    else if (auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE)))
    {
        // The road runs from x = 0 to x = 100 with the plugs facing each other: the first points
        // along +X, the second along -X. A missing plug is skipped.
        const P3f end(s_fRoadLength, 0.0f, 0.0f);
        if (stConnectorPlug* first = line->GetPlug(0))
        {
            first->SetPosition(origin);
            first->SetDirection(P2f(1.0f, 0.0f));
        }
        if (stConnectorPlug* second = line->GetPlug(1))
        {
            second->SetPosition(end);
            second->SetDirection(P2f(-1.0f, 0.0f));
        }
        // The foundations follow the same straight run as the two plugs, so a change to the end
        // points has to reach both. Without the manager the road is placed without them.
        if (scnTransportFoundationManager* foundations = scnTransportFoundationManager::s_FindInstance())
            foundations->ComputeFoundations(*line, scnStraightFoundationCurve(origin, end));
        vcmSetPlaybackLayout(entity, layout);
    }
    // Enabled last, once position and layout are set, so that the entity does not become active
    // half prepared.
    entities->EnableEntity(entity);
    return true;
}
