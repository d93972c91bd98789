#include "amaEditorExchangeManager.h"

#include <boost/signals2/connection.hpp>

#include "cbPools.h"
#include "oxLog.h"
#include "oxMem.h"
#include "vbViewMessenger.h"

struct amaEditorExchangeManager::Connection
{
    boost::signals2::connection m_oConnection;
};

amaEditorExchangeManager::amaEditorExchangeManager() {}

amaEditorExchangeManager::~amaEditorExchangeManager() { Disconnect(); }

bool amaEditorExchangeManager::Init()
{
    cmBaseManager::Init();
    return true;
}

bool amaEditorExchangeManager::Exit()
{
    Disconnect();
    cmBaseManager::Exit();
    return true;
}

bool amaEditorExchangeManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    Disconnect(); // a second Ignite must not listen twice
    if (vbViewMessenger::s_HasInstance())
    {
        m_pConnection = OX_NEW(E_POOL_APPLI) Connection();
        // Connected so the editor's place in the view messages is held; it reacts to none.
        m_pConnection->m_oConnection = vbViewMessenger::s_GetInstance()->Connect([](const cmeMessage&) {});
    }
    return result;
}

bool amaEditorExchangeManager::Stop()
{
    Disconnect();
    cmBaseManager::Stop();
    return true;
}

bool amaEditorExchangeManager::SceneSerialize(oxStreamIO&, cbSave&) { return true; }
bool amaEditorExchangeManager::CanSave(s32) { return true; }
bool amaEditorExchangeManager::Reset(s32) { return true; }

void amaEditorExchangeManager::Disconnect()
{
    if (!m_pConnection)
        return;
    m_pConnection->m_oConnection.disconnect();
    OX_DELETE(m_pConnection);
    m_pConnection = nullptr;
}
