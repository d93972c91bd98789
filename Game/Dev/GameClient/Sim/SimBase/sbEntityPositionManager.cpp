#include "sbEntityPositionManager.h"

#include <boost/signals2/connection.hpp>

#include "cbSave.h"
#include "oxStreamIO.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"

sbEntityPositionManager::sbEntityPositionManager() { m_sName = "sbEntityPositionManager"; }

sbEntityPositionManager::~sbEntityPositionManager() { m_Connection.disconnect(); }

bool sbEntityPositionManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    if (sbGridManager* grid = sbGridManager::s_FindInstance())
        if (!m_Connection.connected())
            m_Connection = grid->ConnectMoveCallback(
                [this](ceEntity* entity, const sbMoveContext& move) { OnMove(entity, move); });
    return result;
}

bool sbEntityPositionManager::Stop()
{
    m_Connection.disconnect();
    return ceComponentManager::Stop();
}

bool sbEntityPositionManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    return tag.IsValid();
}

void sbEntityPositionManager::OnMove(ceEntity*, const sbMoveContext&) { ++m_uMoves; }
