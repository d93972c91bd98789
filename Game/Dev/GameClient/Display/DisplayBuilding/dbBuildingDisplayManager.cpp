/*
 * Runs the container and the construction display as two owned parts behind one manager, and
 * passes simulation moves on to the displays. Init creates the parts, Exit deletes them, and the
 * calls between test for null, so they also work when the parts do not exist; only SceneSerialize
 * refuses to run without them. Both parts hold their own lists of the same display pointers, which
 * is why a removed component is reported to each. The move connection lives from Ignite to Stop or
 * Exit.
 */
#include "dbBuildingDisplayManager.h"

#include <boost/signals2/connection.hpp>

#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ctTagManager.h"
#include "dbBuildingConstructionManager.h"
#include "dbBuildingDisplayContainer.h"
#include "dbCoBuildingDisplay.h"
#include "dtTransportRouteManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "oxString.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"

namespace
{
constexpr cbSettingDecl kBuildingDisplaySettings[] = {
    cbSettingDecl::String("Render/Buildings/UndergroundTag", ""),
};

// GetDisplayComponents returns a reference, so its empty answer has to be an object that outlives
// the call.
const oxVector<dbCoBuildingDisplay*> kNoBuildingDisplays;
} // namespace

struct dbBuildingDisplayManager::MoveConnection
{
    boost::signals2::scoped_connection m_Moves;
};

cbSettingTable dbBuildingDisplayManager::s_GetSettings() { return cbMakeSettingTable(kBuildingDisplaySettings); }

dbBuildingDisplayManager::dbBuildingDisplayManager() : m_pMoveConnection(std::make_unique<MoveConnection>())
{
    m_sName = "dbBuildingDisplayManager";
}

// The two parts are deleted in Exit, not here; only the move connection goes with the manager.
dbBuildingDisplayManager::~dbBuildingDisplayManager() = default;

bool dbBuildingDisplayManager::Init()
{
    // Made only when absent, so a second Init keeps the existing part and its list.
    if (!m_pContainer)
        m_pContainer = OX_NEW(2) dbBuildingDisplayContainer();
    const bool container = m_pContainer->Init();
    if (!m_pConstruction)
        m_pConstruction = OX_NEW(2) dbBuildingConstructionManager();
    const bool construction = m_pConstruction->Init();
    // Both parts' results were stored beforehand, so a failure of one cannot short-circuit the
    // Init of another.
    return ceComponentManager::Init() && container && construction;
}

bool dbBuildingDisplayManager::Exit()
{
    // The handler captures this, so it is cut before anything is torn down.
    m_pMoveConnection->m_Moves.disconnect();
    bool result = true;
    if (m_pConstruction)
    {
        // The call stands to the left of the &&, so it runs even after an earlier failure. The
        // same order is kept in Ignite and Stop.
        result = m_pConstruction->Exit() && result;
        OX_DELETE(m_pConstruction);
        // Cleared so that the null tests elsewhere hold after Exit and a later Init builds a new
        // part.
        m_pConstruction = nullptr;
    }
    if (m_pContainer)
    {
        result = m_pContainer->Exit() && result;
        OX_DELETE(m_pContainer);
        m_pContainer = nullptr;
    }
    return ceComponentManager::Exit() && result;
}

bool dbBuildingDisplayManager::Ignite(const cmIgniteContext& context)
{
    m_pMoveConnection->m_Moves.disconnect();
    if (sbGridManager* grid = sbGridManager::s_FindInstance())
        m_pMoveConnection->m_Moves = grid->ConnectMoveCallback(
            [this](ceEntity* entity, const sbMoveContext& move) { OnEntityMoved(entity, move); });
    // A part that does not exist counts as a success.
    bool result = !m_pContainer || m_pContainer->Ignite(context);
    result = (!m_pConstruction || m_pConstruction->Ignite(context)) && result;
    result = ceComponentManager::Ignite(context) && result;
    oxString name;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(kBuildingDisplaySettings[0], name);
    const ctTagManager* tags = ctTagManager::s_GetInstance();
    // Assigned on every Ignite, so a tag found earlier is replaced even when none is found now.
    m_pUndergroundTag = (tags && !name.IsEmpty()) ? tags->GetTag(name.c_str()) : nullptr;
    return result;
}

bool dbBuildingDisplayManager::Stop()
{
    m_pMoveConnection->m_Moves.disconnect();
    bool result = !m_pContainer || m_pContainer->Stop();
    result = (!m_pConstruction || m_pConstruction->Stop()) && result;
    return ceComponentManager::Stop() && result;
}

bool dbBuildingDisplayManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (loading && version > E_CHUNK_VERSION)
    {
        OX_ERROR("DISPLAY", "dbBuildingDisplayManager: chunk version %u is newer than %u, not read", (u32)version,
                 (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    // Checked only after the tag is open, so that a load can still pass over the chunk.
    if (!m_pContainer || !m_pConstruction)
    {
        OX_ERROR("DISPLAY", "dbBuildingDisplayManager: the building display chunk needs Init first");
        if (loading)
            tag.Skip();
        return false;
    }
    bool ok = true;
    // The order of the two calls is the order of the nested chunks in the save and must stay the
    // same for reading and writing. When the container's part fails, the construction part is not
    // attempted, and on load the rest of the chunk is skipped below.
    if (version >= 1)
        ok = m_pContainer->SceneSerialize(stream, save) && m_pConstruction->SceneSerialize(stream, save);
    // Version 0 is only read. Only a game scene's chunk holds the list; an empty chunk (the
    // form written before the list was kept) holds nothing.
    else if (save.GetHeaderId() == 0 && !tag.IsAtEnd())
        ok = m_pContainer->SerializeList(stream, save, tag, "dbBuildingDisplayManager");
    // What was not read (another scene's list, or the rest after a refused part) is passed over.
    if (loading && (!ok || version == 0))
        tag.Skip();
    return ok;
}

// The parts and the base are called, but their answers do not affect the result, which is true in
// all cases.
bool dbBuildingDisplayManager::CanSave(s32 sceneType)
{
    if (m_pContainer)
        m_pContainer->CanSave(sceneType);
    if (m_pConstruction)
        m_pConstruction->CanSave(sceneType);
    ceComponentManager::CanSave(sceneType);
    return true;
}

bool dbBuildingDisplayManager::Reset(s32 partial)
{
    if (m_pContainer)
        m_pContainer->Reset(partial);
    if (m_pConstruction)
        m_pConstruction->Reset(partial);
    ceComponentManager::Reset(partial);
    return true;
}

void dbBuildingDisplayManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    if (m_pContainer)
        m_pContainer->OnComponentAdded(entity, component);
    if (m_pConstruction)
        m_pConstruction->OnComponentAdded(entity, component);
    ceComponentManager::OnComponentAdded(entity, component);
}

void dbBuildingDisplayManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    // Both parts drop their pointers to the component before the base handles the removal.
    if (m_pContainer)
        m_pContainer->OnComponentRemoved(entity, component);
    if (m_pConstruction)
        m_pConstruction->OnComponentRemoved(entity, component);
    // The building goes: the route display keeps no key of it.
    if (dtTransportRouteManager* routes = dtTransportRouteManager::s_FindInstance())
        routes->ForgetEntity(entity);
    ceComponentManager::OnComponentRemoved(entity, component);
}

void dbBuildingDisplayManager::Update(const cglTimeDesc& time)
{
    if (m_pContainer)
        m_pContainer->Update(time);
    if (m_pConstruction)
        m_pConstruction->Update(time);
}

void dbBuildingDisplayManager::OnEntityMoved(ceEntity* entity, const sbMoveContext& move)
{
    auto* display = entity
                        ? static_cast<dbCoBuildingDisplay*>(entity->GetComponent(dbCoBuildingDisplay::E_COMPONENT_TYPE))
                        : nullptr;
    if (!display)
        return;
    // A move without a matrix leaves the transform alone but is still broadcast.
    if (move.m_pMatrix)
        display->SetTransform(*move.m_pMatrix);
    // Sent last, so that receivers are told only after the display has been given its new
    // transform.
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, E_NOTIFY_ENTITY_MOVED, 0, entity);
}

// The reference points into the container, so it must not be kept past Exit, which deletes the
// container.
const oxVector<dbCoBuildingDisplay*>& dbBuildingDisplayManager::GetDisplayComponents() const
{
    return m_pContainer ? m_pContainer->GetBuildingDisplays() : kNoBuildingDisplays;
}
