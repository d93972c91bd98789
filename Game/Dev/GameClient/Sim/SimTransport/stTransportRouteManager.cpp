/*
 * Lists the gem route managers, passes entity changes and cleared paths on to them, sums their
 * figures, and holds what the route configuration gives. Ignite reads the debug setting, loads the
 * configuration and registers two turn functions by name, after which the time manager's clock
 * drives the route work. Gem managers are held as plain pointers that this class does not delete,
 * so one has to be removed from the list before it dies. Reset, also run by the destructor, frees
 * the stops.
 */
#include "stTransportRouteManager.h"

#include <algorithm>
#include <cstring>

#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "mgShape3D.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sbConfigXML.h"
#include "scTimeManager.h"
#include "smtMetaJunction.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stGemRouteManager.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stRouteStop.h"
#include "strTrackManager.h"

namespace
{
const char* const kRouteChannel = "SimTransport";
constexpr cbSettingDecl kRouteSettings[] = {
    cbSettingDecl::Bool("Render/RoutePath", "0").Added(),
};
const mgColor kRouteDebugColor{0, 183, 239, 255};

// Null paths draw nothing. A node without a junction is left out, so the line runs straight from
// the junction before it to the one after it.
void DrawPathLines(mgShape3D& shape, const stCoPath* paths)
{
    for (const stPath* path : paths ? paths->GetPaths() : oxVector<stPath*>())
    {
        oxVector<P3f> points;
        for (const stPathNode2& node : path ? path->GetNodes(false) : oxVector<stPathNode2>())
            if (node.m_pJunction)
            {
                P3f at;
                node.m_pJunction->GetPosition(at);
                points.push_back(at);
            }
        // Starting at 1 pairs each point with the one before: four points give three segments, and
        // an empty or single-point path gives none.
        for (u32 i = 1; i < points.size(); ++i)
            shape.DrawLine(points[i - 1], points[i], kRouteDebugColor);
    }
}

// The vehicle type ids of the element's children named "Vehicle"; names the
// track manager does not know are skipped.
void ReadVehicleTypes(const oxXMLElement* parent, oxVector<u32>& out)
{
    // Ids are appended to the list, which is not emptied first. Without a track manager no name
    // can be resolved and nothing is added.
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    for (const oxXMLElement* child = parent ? parent->GetFirstChild() : nullptr; child; child = child->GetNextSibling())
    {
        if (std::strcmp(child->GetName(), "Vehicle") != 0 || !tracks)
            continue;
        const u32 id = tracks->GetVehicleTypeId(child->GetData(), false);
        if (id != strTrackManager::E_NO_VEHICLE)
            out.push_back(id);
    }
}

// Gives an empty string for a missing child or one without data, so callers need no null check.
// The parent itself must not be null.
const char* ChildText(const oxXMLElement* parent, const char* name)
{
    const oxXMLElement* child = parent->FindPath(name);
    const char* text = child ? child->GetData() : nullptr;
    return text ? text : "";
}
} // namespace

cbSettingTable stTransportRouteManager::s_GetSettings() { return cbMakeSettingTable(kRouteSettings); }

stTransportRouteManager::stTransportRouteManager() { m_sName = "stTransportRouteManager"; }

stTransportRouteManager::~stTransportRouteManager() { Reset(0); }

void stTransportRouteManager::AddGemRouteManager(stGemRouteManager* manager)
{
    if (!manager)
        return;
    if (std::find(m_vpGemRouteManagers.begin(), m_vpGemRouteManagers.end(), manager) == m_vpGemRouteManagers.end())
        m_vpGemRouteManagers.push_back(manager);
}

void stTransportRouteManager::RemoveGemRouteManager(stGemRouteManager* manager)
{
    auto it = std::find(m_vpGemRouteManagers.begin(), m_vpGemRouteManagers.end(), manager);
    if (it != m_vpGemRouteManagers.end())
        m_vpGemRouteManagers.erase(it);
}

stGemRouteManager* stTransportRouteManager::FindGemRouteManager(const oxFixedString& name) const
{
    // The list keeps the order of adding, so of two managers with the same gem name the one added
    // first is found.
    for (stGemRouteManager* manager : m_vpGemRouteManagers)
        if (manager->GetGemName() == name)
            return manager;
    return nullptr;
}

s64 stTransportRouteManager::GetTotalUpkeepCost() const { return (s64)GetLinesTotal(nullptr); }

void stTransportRouteManager::OnEntityChanged(const ceEntity* entity)
{
    if (!entity)
        return;
    for (stRouteStop* stop : m_vpStop)
        if (stop)
            stop->OnEntityChanged(entity);
    for (stGemRouteManager* manager : m_vpGemRouteManagers)
        manager->OnEntityChanged(entity);
}

void stTransportRouteManager::OnPathCleared(const stPath* path, const oxVector<stPath*>& paths)
{
    for (stGemRouteManager* manager : m_vpGemRouteManagers)
        manager->OnPathCleared(path, paths);
}

u64 stTransportRouteManager::GetLinesTotal(const oxFixedString* name) const
{
    u64 total = 0;
    // Unlike FindGemRouteManager this goes on after a match: two managers of the same name with
    // totals 100 and 50 give 150.
    for (const stGemRouteManager* manager : m_vpGemRouteManagers)
        if (!name || manager->GetGemName() == *name)
            total += manager->GetLinesTotal();
    return total;
}

// The result is that of the base class; a failed configuration load or an absent settings or time
// manager does not change it.
bool stTransportRouteManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kRouteSettings, "Render/RoutePath"), m_bRenderRoutePath);
    // An unreadable file is logged; the manager runs without its lists.
    LoadConfig();
    if (scTimeManager* time = scTimeManager::s_FindInstance())
    {
        oxFixedString name;
        name = "UpdateAutomaticRouteProcess";
        time->RegisterSimFunction(name, [this] { UpdateAutomaticRouteProcess(); });
        name = "UpdateRouteProcess";
        time->RegisterSimFunction(name, [this] { UpdateRouteProcess(); });
    }
    return result;
}

bool stTransportRouteManager::Stop()
{
    m_aAutomaticVehicleTypes.clear();
    m_aRouteAlerts.clear();
    return ceComponentManager::Stop();
}

bool stTransportRouteManager::LoadConfig()
{
    // Emptied before the file is opened, so a failed load leaves both lists empty instead of
    // keeping entries from an earlier one.
    m_aAutomaticVehicleTypes.clear();
    m_aRouteAlerts.clear();
    std::shared_ptr<oxXML> document = sbLoadConfigXML(m_sConfigFile.c_str());
    const oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
    if (!root)
    {
        OX_ERROR(kRouteChannel, "Can't serialize <%s>", m_sConfigFile.c_str());
        return false;
    }
    // A missing section gives a null element, which ReadVehicleTypes accepts, so the load still
    // succeeds.
    ReadVehicleTypes(root->FindPath("AutomaticRoutes"), m_aAutomaticVehicleTypes);
    const oxXMLElement* alerts = root->FindPath("RouteAlerts");
    for (const oxXMLElement* track = alerts ? alerts->GetFirstChild() : nullptr; track; track = track->GetNextSibling())
    {
        if (std::strcmp(track->GetName(), "Track") != 0)
            continue;
        // A fresh alert for each track element, because ReadVehicleTypes appends: a shared one
        // would carry over the vehicles of the element before.
        RouteAlert alert;
        alert.m_sBuildingAlert = ChildText(track, "BuildingAlert");
        alert.m_sTransportLineAlert = ChildText(track, "TransportLineAlert");
        ReadVehicleTypes(track, alert.m_aVehicleTypes);
        m_aRouteAlerts.push_back(alert);
    }
    return true;
}

void stTransportRouteManager::DrawDebug(mgShape3D& shape) const
{
    if (!m_bRenderRoutePath)
        return;
    // An entity without a path component yields null here, which DrawPathLines takes as nothing to
    // draw.
    for (const ceEntity* entity : m_vpPendingRouteEntity)
        if (entity)
            DrawPathLines(shape, dynamic_cast<const stCoPath*>(entity->GetComponent(stCoPath::E_COMPONENT_TYPE)));
    for (const stGemRouteManager* gem : m_vpGemRouteManagers)
        for (const stCoTransportRoute* route : gem->GetRoutes())
            if (route)
                DrawPathLines(shape, route->GetPathComponent());
}
