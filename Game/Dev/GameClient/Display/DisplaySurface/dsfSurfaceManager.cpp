/*
 * Keeps the list of surface displays, refreshes a display when its entity's layouts are rebuilt,
 * and draws debug outlines of surfaces and operations. Displays enter the list when their
 * component is added or when a scene is loaded; extra surfaces and operations are registered by
 * their users. The three lists hold plain pointers and own nothing. From Ignite until Stop or Exit
 * a grid callback turns the moves of surface entities into notifications. RenderOverlays supplies
 * the line drawing, and DrawOutlines decides what is outlined.
 */
#include "dsfSurfaceManager.h"

#include <algorithm>

#include <boost/signals2/connection.hpp>

#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "cbSavePointerList.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "cmNotification.h"
#include "dsfCoSurfaceDisplay.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mmMatrix44.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbGridManager.h"
#include "sltCoLayouts.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurface.h"
#include "ssfSurfaceOperation.h"
#include "mpPropertyManager.h"

namespace
{
// Init reads these by index, so their order must match the reads there. The last one holds the
// smallest absolute part of a triangle's unit normal along x, y and z: 0.8 accepts normals within
// about 37 degrees of the axis, and -1 accepts any.
constexpr cbSettingDecl kSurfaceDisplaySettings[] = {
    cbSettingDecl::Bool("Render/Surface/Outline", "0").Added(),
    cbSettingDecl::Bool("Render/Surface/Triangle", "0").Added(),
    cbSettingDecl::Bool("Render/Surface/Carpet", "1").Added(),
    cbSettingDecl::Point3("Render/Surface/CarpetMappingCoefAxes", "0.8,0.8,-1").Added(),
};

// Operations use different colours for the two ends of a line, which shows the direction in which
// their vertices run. Plain surfaces use one colour for both ends.
const mgColor kOperationStart(0, 255, 0, 255);
const mgColor kOperationEnd(255, 0, 0, 255);
const mgColor kSurfaceColour(0, 0, 255, 255);
const mgColor kSubStart(0, 255, 255, 255);
const mgColor kSubEnd(255, 0, 255, 255);

// The surface displays of both types (the building maps are surface displays too).
bool IsSurfaceDisplay(const ceComponent* component)
{
    // A derived display has a pool with its own type id, so the parent pools are searched as well.
    // A null component has no pool and gives false.
    for (const ceComponentPool* pool = component ? component->GetPool() : nullptr; pool; pool = pool->GetParentPool())
        if (pool->GetTypeId() == dsfCoSurfaceDisplay::E_COMPONENT_TYPE)
            return true;
    return false;
}

dsfCoSurfaceDisplay* SurfaceDisplayOf(const ceEntity* entity)
{
    return entity ? static_cast<dsfCoSurfaceDisplay*>(entity->GetComponent(dsfCoSurfaceDisplay::E_COMPONENT_TYPE))
                  : nullptr;
}

// Draws a closed loop, the modulo joining the last vertex to the first: four vertices give 0-1,
// 1-2, 2-3 and 3-0. No vertices give no lines, and a single one gives a line onto itself.
void OutlineVertices(const oxVector<P3f>& vertices, const mgColor& start, const mgColor& end,
                     const dsfSurfaceManager::LineFn& line)
{
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i)
        line(vertices[i], vertices[(i + 1) % n], start, end);
}
// The surface position of a listed display's entity; null for a component of another kind.
ssfCoSurfacePosition* PositionOf(dsfCoSurfaceDisplay* display)
{
    // The kind is tested before anything else is asked, because a list read from a save can hold
    // components of other types behind this pointer type.
    ceEntity* entity = IsSurfaceDisplay(display) ? display->GetEntity() : nullptr;
    return entity ? static_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
                  : nullptr;
}
} // namespace

struct dsfSurfaceManager::MoveConnection
{
    // A scoped connection disconnects when it is destroyed, so the callback cannot outlive the
    // manager it captures.
    boost::signals2::scoped_connection m_Moves;
};

MP_IMPLEMENT_DERIVED_PROPERTY_SET(dsfSurfaceManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(dsfSurfaceManager)

void dsfSurfaceManager::s_FillPropertySet(mpPropertySet<dsfSurfaceManager>& set)
{
    set.AddVariable("Draw Surface Outline", &dsfSurfaceManager::m_bDrawOutline, 0);
    set.AddVariable("Generate Carpet", &dsfSurfaceManager::m_bGenerateCarpet, 0);
}

cbSettingTable dsfSurfaceManager::s_GetSettings() { return cbMakeSettingTable(kSurfaceDisplaySettings); }

dsfSurfaceManager::dsfSurfaceManager() : m_pMoveConnection(std::make_unique<MoveConnection>())
{
    m_sName = "dsfSurfaceManager";
}

// Defined here because the unique_ptr needs the complete MoveConnection to delete it.
dsfSurfaceManager::~dsfSurfaceManager() = default;

bool dsfSurfaceManager::Register()
{
    // Both bases are registered whatever the first one returns. Putting the two calls into one &&
    // expression would skip the second after a failure.
    const bool manager = cmBaseManager::Register();
    return ceComponentManager::Register() && manager;
}

bool dsfSurfaceManager::Unregister()
{
    // As in Register, a failure of the first base does not keep the second from being
    // unregistered.
    const bool manager = cmBaseManager::Unregister();
    return ceComponentManager::Unregister() && manager;
}

bool dsfSurfaceManager::Init()
{
    // Without global settings the members keep the values they had.
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(kSurfaceDisplaySettings[0], m_bDrawOutline);
        settings->Read(kSurfaceDisplaySettings[1], m_bDrawTriangles);
        settings->Read(kSurfaceDisplaySettings[2], m_bGenerateCarpet);
        settings->Read(kSurfaceDisplaySettings[3], m_vCarpetMappingAxes);
    }
    return ceComponentManager::Init();
}

bool dsfSurfaceManager::Exit()
{
    m_pMoveConnection->m_Moves.disconnect();
    return ceComponentManager::Exit();
}

bool dsfSurfaceManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    // The old connection is dropped even if no grid is found below, so a second Ignite never
    // leaves an earlier callback in place.
    m_pMoveConnection->m_Moves.disconnect();
    if (sbGridManager* grid = sbGridManager::s_FindInstance())
        m_pMoveConnection->m_Moves = grid->ConnectMoveCallback(
            [this](ceEntity* entity, const sbMoveContext& move) { OnEntityMoved(entity, move); });
    return result;
}

bool dsfSurfaceManager::Stop()
{
    // Disconnected before the base class stops, so no move reaches a manager that is stopping.
    m_pMoveConnection->m_Moves.disconnect();
    return ceComponentManager::Stop();
}

void dsfSurfaceManager::OnEntityMoved(ceEntity* entity, const sbMoveContext&)
{
    // Only entities with a surface display are announced, with the entity as the notification's
    // data. Moves of other entities end here.
    if (SurfaceDisplayOf(entity))
        cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_ENTITY_MOVED, 0, entity);
}

void dsfSurfaceManager::OnNotify(s32 type, s32, void*)
{
    if (type != E_NOTIFY_LAYOUT_REBUILT)
        return;
    // The layouts component that rebuilt is the one announcing the notification.
    const sltCoLayouts* layouts = sltCoLayouts::s_GetAnnouncing();
    // With no announcing component, or an entity without a surface display, the lookup gives null
    // and nothing is refreshed.
    if (dsfCoSurfaceDisplay* display = SurfaceDisplayOf(layouts ? layouts->GetEntity() : nullptr))
        display->Refresh();
}

bool dsfSurfaceManager::Reset(s32 sceneType)
{
    // Only scene type 0 empties the display list. Extra surfaces and operations stay until they
    // are removed by their own calls.
    if (sceneType == 0)
        m_vpSurfaceDisplays.clear();
    return true;
}

void dsfSurfaceManager::OnComponentAdded(ceEntity*, ceComponent* component)
{
    if (!IsSurfaceDisplay(component))
        return;
    auto* display = static_cast<dsfCoSurfaceDisplay*>(component);
    // A display may already be listed, for instance from a loaded save, and a second entry would
    // outline its surface twice.
    if (std::find(m_vpSurfaceDisplays.begin(), m_vpSurfaceDisplays.end(), display) == m_vpSurfaceDisplays.end())
        m_vpSurfaceDisplays.push_back(display);
}

void dsfSurfaceManager::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    if (!IsSurfaceDisplay(component))
        return;
    // Every entry of the component goes (a list read from a save may name it twice).
    m_vpSurfaceDisplays.erase(std::remove(m_vpSurfaceDisplays.begin(), m_vpSurfaceDisplays.end(),
                                          static_cast<dsfCoSurfaceDisplay*>(component)),
                              m_vpSurfaceDisplays.end());
}

void dsfSurfaceManager::AddExtraSurface(ssfSurface* surface)
{
    // Null and repeated surfaces are ignored, so one RemoveExtraSurface undoes any number of adds.
    if (surface && std::find(m_vpExtraSurfaces.begin(), m_vpExtraSurfaces.end(), surface) == m_vpExtraSurfaces.end())
        m_vpExtraSurfaces.push_back(surface);
}

void dsfSurfaceManager::RegisterOperation(ssfSurfaceOperation* operation)
{
    // Each operation is held once, however often it is registered. The first UnregisterOperation
    // therefore removes it for everyone who registered it.
    if (operation && std::find(m_vpOperations.begin(), m_vpOperations.end(), operation) == m_vpOperations.end())
        m_vpOperations.push_back(operation);
}

void dsfSurfaceManager::UnregisterOperation(ssfSurfaceOperation* operation)
{
    auto found = std::find(m_vpOperations.begin(), m_vpOperations.end(), operation);
    // An unknown operation is ignored, which lets a carpet generator unregister its whole list
    // without checking.
    if (found != m_vpOperations.end())
        m_vpOperations.erase(found);
}

void dsfSurfaceManager::RemoveExtraSurface(ssfSurface* surface)
{
    auto found = std::find(m_vpExtraSurfaces.begin(), m_vpExtraSurfaces.end(), surface);
    if (found != m_vpExtraSurfaces.end())
        m_vpExtraSurfaces.erase(found);
}

bool dsfSurfaceManager::SerializeList(oxStreamIO& stream, cbSave& save)
{
    // Any component resolves here (building maps register with their own type); the list's
    // users pass over those that are not surface displays.
    return cbSerializePointerList(stream, save, m_vpSurfaceDisplays, (u32)ceSaveTag::E_COMPONENT,
                                  cbSerializeTag::E_SIZE_UNKNOWN, "DISPLAY", "dsfSurfaceManager", "surface display");
}

bool dsfSurfaceManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    // The tag frames the chunk. On loading it gives the stored version and allows the rest to be
    // skipped, so the stream can go on after a chunk that is not read.
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("DISPLAY", "dsfSurfaceManager: the surface display chunk is broken");
        return false;
    }
    // Older versions are accepted; only a newer one is refused, and its content is skipped.
    if (loading && tag.GetVersion() > E_CHUNK_VERSION)
    {
        OX_ERROR("DISPLAY", "dsfSurfaceManager: chunk version %u is newer than %u, not read", (u32)tag.GetVersion(),
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    // Another scene's chunk (and the empty chunk of the saves made before the list was kept)
    // holds nothing.
    if (save.GetHeaderId() != 0 || (loading && tag.IsAtEnd()))
        return true;
    const bool ok = SerializeList(stream, save);
    // A list that failed halfway may hold some of its entries, so it is emptied and the rest of
    // the chunk is passed over. On saving, a failure leaves the list alone.
    if (loading && !ok)
    {
        m_vpSurfaceDisplays.clear();
        tag.Skip();
    }
    return ok;
}

void dsfSurfaceManager::OutlineSurface(ssfSurface& surface, const LineFn& line) const
{
    // The kind test decides the colours and also permits the static_cast below; a plain surface
    // returns before it.
    const bool operation = surface.IsKindOf(ssfESurfaceType_SURFACEOPERATION);
    OutlineVertices(surface.GetVertices(), operation ? kOperationStart : kSurfaceColour,
                    operation ? kOperationEnd : kSurfaceColour, line);
    if (!operation || !m_bDrawTriangles)
        return;
    const auto& parent = static_cast<const ssfSurfaceOperation&>(surface);
    // Goes one level down only: sub-operations are outlined directly, and their own sub-operations
    // are not visited. They appear only when the triangle setting is on as well.
    for (u32 i = 0; i < parent.GetSubOperationCount(); ++i)
        if (ssfSurfaceOperation* sub = parent.GetSubOperation(i))
            OutlineVertices(sub->GetVertices(), kSubStart, kSubEnd, line);
}

void dsfSurfaceManager::DrawOutlines(const LineFn& line)
{
    if (!m_bDrawOutline)
        return;
    // An entry of another kind, or one without a position component or surface, is passed over.
    for (dsfCoSurfaceDisplay* display : m_vpSurfaceDisplays)
    {
        ssfCoSurfacePosition* position = PositionOf(display);
        if (ssfSurface* surface = position ? position->GetSurface() : nullptr)
            OutlineSurface(*surface, line);
    }
    for (ssfSurface* surface : m_vpExtraSurfaces)
        if (surface)
            OutlineSurface(*surface, line);
    // A registered operation is reached through a listed display's surface position, so that one
    // its entity has let go since is never read.
    if (m_vpOperations.empty())
        return;
    for (dsfCoSurfaceDisplay* display : m_vpSurfaceDisplays)
    {
        ssfCoSurfacePosition* position = PositionOf(display);
        if (!position)
            continue;
        // The pointers in m_vpOperations are only compared, never followed; what gets drawn is the
        // pointer the position component holds now. An operation that no listed display's position
        // reaches is therefore not drawn.
        for (ssfSurfaceOperation* operation : position->GetSurfaces())
            if (operation && std::find(m_vpOperations.begin(), m_vpOperations.end(), operation) != m_vpOperations.end())
                OutlineSurface(*operation, line);
    }
}

void dsfSurfaceManager::RenderOverlays(dispContext&)
{
    // Tested here as well as in DrawOutlines, so that the engine's world matrix is left alone
    // while outlines are off.
    if (!m_bDrawOutline)
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (!shapes)
        return;
    // The outline points are world positions.
    engine->SetWorldMatrix(mmMatrix44(true));
    DrawOutlines([shapes](const P3f& from, const P3f& to, const mgColor& start, const mgColor& end) {
        shapes->DrawLine(from, to, start, end);
    });
}
