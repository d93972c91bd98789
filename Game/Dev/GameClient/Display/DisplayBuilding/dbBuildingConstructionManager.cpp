/*
 * Follows the simulation's construction messages and feeds a ratio to the building displays they
 * concern. OnSimMessage puts displays into the list inherited from the container base and takes
 * them out; Update walks the same list on each tick, writes the ratios and drops entries that need
 * no more. Ignite makes the messenger connection that drives all this, and Stop and Exit cut it
 * before the base shuts down. Alongside the list, the destruction controllers of a building's node
 * are started and stopped as its state changes.
 */
#include "dbBuildingConstructionManager.h"

#include <boost/signals2/connection.hpp>

#include "cbGlobalSettings.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "dbCoBuildingDisplay.h"
#include "doBuilding.h"
#include "ggManager.h"
#include "ggNodeController.h"
#include "ggNodeKinds.h"
#include "sbSimMessenger.h"
#include "scnConstructionTypes.h"
#include "scnCoConstructionState.h"

namespace
{
constexpr cbSettingDecl kConstructionDisplaySettings[] = {
    cbSettingDecl::Bool("Render/Buildings/BuildingConstruction", "1"),
};

// The cast relies on the lookup: the component is fetched by the type constant of the very class
// it is cast to.
dbCoBuildingDisplay* BuildingDisplayOf(const ceEntity* entity)
{
    return entity ? static_cast<dbCoBuildingDisplay*>(entity->GetComponent(dbCoBuildingDisplay::E_COMPONENT_TYPE))
                  : nullptr;
}

scnCoConstructionState* ConstructionStateOf(const ceEntity* entity)
{
    return entity ? static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
                  : nullptr;
}

// The states whose progress is shown while the building stays listed.
bool IsInProgress(s32 state)
{
    return state == scnEConstructionState_CONSTRUCTING || state == scnEConstructionState_DESTROYING ||
           state == scnEConstructionState_UPGRADING;
}
} // namespace

// Defined here so that the header needs no boost include. The scoped connection also disconnects
// when the manager is destroyed, which matters because the handler captures this.
struct dbBuildingConstructionManager::Connection
{
    boost::signals2::scoped_connection m_Messages;
};

cbSettingTable dbBuildingConstructionManager::s_GetSettings()
{
    return cbMakeSettingTable(kConstructionDisplaySettings);
}

dbBuildingConstructionManager::dbBuildingConstructionManager() : m_pConnection(std::make_unique<Connection>())
{
    m_sName = "dbBuildingConstructionManager";
}

// Defaulted here rather than in the header because unique_ptr needs the complete Connection type
// to delete it.
dbBuildingConstructionManager::~dbBuildingConstructionManager() = default;

bool dbBuildingConstructionManager::Ignite(const cmIgniteContext& context)
{
    // Cut before the lookup, so that a repeated Ignite that finds no messenger keeps no earlier
    // connection.
    m_pConnection->m_Messages.disconnect();
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        m_pConnection->m_Messages = messenger->Connect([this](const cmeMessage& message) { OnSimMessage(message); });
    // Set back to on first, so that without a settings instance the value of an earlier Ignite
    // does not linger.
    m_bConstructionDisplay = true;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(kConstructionDisplaySettings[0], m_bConstructionDisplay);
    return dbBuildingDisplayContainer::Ignite(context);
}

bool dbBuildingConstructionManager::Stop()
{
    m_pConnection->m_Messages.disconnect();
    return dbBuildingDisplayContainer::Stop();
}

bool dbBuildingConstructionManager::Exit()
{
    m_pConnection->m_Messages.disconnect();
    return dbBuildingDisplayContainer::Exit();
}

void dbBuildingConstructionManager::OnComponentAdded(ceEntity*, ceComponent*) {}

void dbBuildingConstructionManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    // The pointer comparison limits this to the building display itself; another component leaving
    // the same entity does not stop the controllers.
    if (const dbCoBuildingDisplay* display = BuildingDisplayOf(entity); display && display == component)
        StopDestruction(*display);
    dbBuildingDisplayContainer::OnComponentRemoved(entity, component);
}

void dbBuildingConstructionManager::OnSimMessage(const cmeMessage& message)
{
    const auto* entity = static_cast<const ceEntity*>(message.GetData());
    // Tested ahead of the setting, so a listed display leaves even while the construction display
    // is off.
    if (message.GetType() == E_MESSAGE_REMOVE)
    {
        if (dbCoBuildingDisplay* display = BuildingDisplayOf(entity))
        {
            const u32 index = Find(display);
            if (index < m_vpBuildingDisplays.size())
                RemoveKeepingOrder(index);
        }
        return;
    }
    if (message.GetType() != E_MESSAGE_STATE_CHANGED || !m_bConstructionDisplay)
        return;
    const scnCoConstructionState* construction = ConstructionStateOf(entity);
    if (!construction)
        return;
    dbCoBuildingDisplay* display = BuildingDisplayOf(entity);
    if (!display)
        return;
    // There is no return after this: the display goes on to be listed below, so that Update shows
    // the progress of the demolition.
    if (construction->GetState() == scnEConstructionState_DESTROYING)
        StartDestruction(*display);
    if (construction->GetState() == scnEConstructionState_NORMAL)
    {
        // The ratio is set here because the entry leaves the list at once and Update will not
        // reach it again.
        StopDestruction(*display);
        display->SetConstructionRatio(1.0f);
        const u32 index = Find(display);
        if (index < m_vpBuildingDisplays.size())
            RemoveKeepingOrder(index);
        return;
    }
    // A display is listed once however many messages arrive: CONSTRUCTING followed by UPGRADING
    // leaves one entry. A state that is neither NORMAL nor in progress is listed too, and the next
    // Update sets it to 1.0 and drops it.
    if (Find(display) == m_vpBuildingDisplays.size())
        m_vpBuildingDisplays.push_back(display);
}

namespace
{
// The building display's scene node when it is a building node (class 32).
sgNodePtr BuildingNodeOf(const dbCoBuildingDisplay& display)
{
    const doBuilding* building = display.GetBuilding();
    sgNodePtr node = building ? building->GetNodePtr() : sgNodePtr();
    // An empty pointer for a node of another class makes both callers below do nothing.
    return node && node->GetClassID() == ggEClassID_BUILDING ? node : sgNodePtr();
}
} // namespace

void dbBuildingConstructionManager::StartDestruction(const dbCoBuildingDisplay& display)
{
    ggManager* root = ggManager::s_GetInstanceIfAny();
    if (const sgNodePtr node = BuildingNodeOf(display); node && root)
        root->GetNodeControllers().Start(node, ggENodeControllerKind_DESTRUCTION);
}

void dbBuildingConstructionManager::StopDestruction(const dbCoBuildingDisplay& display)
{
    ggManager* root = ggManager::s_GetInstanceIfAny();
    if (const sgNodePtr node = BuildingNodeOf(display); node && root)
        root->GetNodeControllers().Stop(node, ggENodeControllerKind_DESTRUCTION);
}

void dbBuildingConstructionManager::Update(const cglTimeDesc&)
{
    u32 i = 0;
    // The index advances only when an entry stays, since a removal shifts the next one into the
    // same place. With a finished A and a rising B, A is erased at 0, B is then read at 0, and
    // only then does i become 1.
    while (i < m_vpBuildingDisplays.size())
    {
        dbCoBuildingDisplay* display = m_vpBuildingDisplays[i];
        if (!display)
        {
            RemoveKeepingOrder(i);
            continue;
        }
        ceEntity* entity = display->GetEntity();
        const scnCoConstructionState* construction = ConstructionStateOf(entity);
        const s32 state = construction ? construction->GetState() : scnEConstructionState_EMPTY;
        // An entry that fails this test is not picked up again by Update; it takes a later state
        // message to list it anew.
        if (construction && IsInProgress(state) && !(entity && entity->IsFlagged()))
        {
            display->SetConstructionRatio(construction->GetProgress(state));
            ++i;
            continue;
        }
        display->SetConstructionRatio(1.0f);
        RemoveKeepingOrder(i);
    }
}
