/*
 * Turns view messages into WM_COMMAND messages for one editor window. Ignite subscribes
 * OnViewMessage to the view messenger, and Stop, Exit and the destructor all end that subscription
 * through Disconnect. The window handle is independent of it: while the handle is null, messages
 * still arrive and are dropped.
 */
#include "amaEditorExchangeManager.h"

#include <cstdint>

#include <boost/signals2/connection.hpp>

#include "cbPools.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "tfWin32.h"
#include "vbViewMessenger.h"

// Defined here and held by pointer, which keeps Boost.Signals2 out of the header.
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
    // With no messenger at this moment nothing is connected and the base's result is still
    // returned; one created later is heard only after another Ignite.
    if (vbViewMessenger::s_HasInstance())
    {
        m_pConnection = OX_NEW(E_POOL_APPLI) Connection();
        // The slot captures this, so the connection must end before the object does; the
        // destructor sees to that.
        m_pConnection->m_oConnection =
            vbViewMessenger::s_GetInstance()->Connect([this](const cmeMessage& message) { OnViewMessage(message); });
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
    // Stop, Exit and the destructor may each come here; after the first call the pointer is null
    // and the rest return.
    if (!m_pConnection)
        return;
    // Destroying a plain Boost connection does not disconnect it, so deleting the holder alone
    // would leave the slot in place.
    m_pConnection->m_oConnection.disconnect();
    OX_DELETE(m_pConnection);
    m_pConnection = nullptr;
}

void amaEditorExchangeManager::OnViewMessage(const cmeMessage& message)
{
    if (!m_hEditorWindow)
        return;
    switch (message.GetType())
    {
    case vbEMessageType_ONSELECT:
        Send(E_COMMAND_SELECT, message.GetData());
        break;
    // The window gets one command for all three and can tell them apart at most by lParam, the
    // message's data.
    case vbEMessageType_ONDESELECT:
    case vbEMessageType_ONDESELECTALL:
    case vbEMessageType_ONDESTROYSCENE:
        Send(E_COMMAND_DESELECT, message.GetData());
        break;
    // No object travels with this one: lParam is 0, so nothing can go stale while the message
    // waits in the queue.
    case vbEMessageType_ONCAMERACHANGE:
        // Posted: the editor reads the camera once the game's frame has gone on.
        PostMessage(m_hEditorWindow, WM_COMMAND, E_COMMAND_CAMERA, 0);
        break;
    case vbEMessageType_ONEDITABLEENTITY_ADDED:
        SendEntityCommands(E_COMMAND_LAYOUT_ADDED, E_COMMAND_ENTITY_ADDED, message);
        break;
    case vbEMessageType_ONEDITABLEENTITY_REMOVED:
        SendEntityCommands(E_COMMAND_LAYOUT_REMOVED, E_COMMAND_ENTITY_REMOVED, message);
        break;
    case vbEMessageType_ONEDITABLEENTITY_CHANGED:
        SendEntityCommands(E_COMMAND_LAYOUT_CHANGED, E_COMMAND_ENTITY_CHANGED, message);
        break;
    default:
        break; // state and cursor requests, scene loads, saves and creations: nothing
    }
}

// SendMessage returns once the window has handled the message, so the object has to stay alive
// only for the length of the call.
void amaEditorExchangeManager::Send(u32 command, const void* object) const
{
    // The address travels inside the process only, as the message's lParam.
    SendMessage(m_hEditorWindow, WM_COMMAND, (WPARAM)command, (LPARAM) reinterpret_cast<intptr_t>(object));
}

void amaEditorExchangeManager::SendEntityCommands(u32 layoutCommand, u32 entityCommand, const cmeMessage& message) const
{
    // The cast checks nothing: messages routed here must carry a ceEntity or null as their data.
    auto* entity = static_cast<ceEntity*>(message.GetData());
    if (!entity)
        return;
    auto* layout = static_cast<sltCoEditableLayout*>(entity->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE));
    ceComponent* data = entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE);
    // The two components are tested separately, so an entity can cause both commands, one or none.
    // The layout command carries the layout's definition, the other the entity itself.
    if (layout)
        Send(layoutCommand, layout->GetDefinition());
    if (data)
        Send(entityCommand, entity);
}
