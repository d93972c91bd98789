/*
 * Runs two owned sub-managers through the client's life cycle and gates their frame updates with
 * one signal connection. Ignite connects Process but holds it blocked, and the state notifications
 * then lift or restore the block. Disconnect is the shared teardown step and comes before the
 * sub-managers are freed, because the connected lambda holds a raw this.
 */
#include "lmcMacroManager.h"

#include "cbSave.h"
#include "cglTimerSignal.h"
#include "lmcPlaneManager.h"
#include "lmcTransportManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"

namespace
{
const char* const kMacroModule = "LIVE";
}

lmcMacroManager::lmcMacroManager() { m_sName = "lmcMacroManager"; }

lmcMacroManager::~lmcMacroManager()
{
    Disconnect();
    // Exit resets this pointer, so after a normal shutdown the sub-manager is not exited a second
    // time here.
    if (m_pTransportManager && m_pTransportManager->GetState() != E_STATE_CREATED)
        m_pTransportManager->Exit();
    m_pTransportManager.reset();
    m_pPlaneManager.reset();
}

void lmcMacroManager::Disconnect()
{
    // Destroying the block lifts it, so the disconnect follows at once. Both steps do nothing when
    // no handler is connected, which lets Ignite, Exit and the destructor call this in any state.
    m_pProcessBlock.reset();
    m_oProcessConnection.disconnect();
}

bool lmcMacroManager::Init()
{
    bool result = clManagerBase::Init();
    if (!m_pTransportManager)
        m_pTransportManager = std::make_unique<lmcTransportManager>();
    // The call stands left of && so that it runs even when an earlier step failed.
    result = m_pTransportManager->Init() && result;
    if (!m_pPlaneManager)
        m_pPlaneManager = std::make_unique<lmcPlaneManager>();
    result = m_pPlaneManager->Init() && result;
    return result;
}

bool lmcMacroManager::Exit()
{
    Disconnect();
    if (m_pTransportManager)
    {
        m_pTransportManager->Exit();
        m_pTransportManager.reset();
    }
    if (m_pPlaneManager)
    {
        m_pPlaneManager->Exit();
        m_pPlaneManager.reset();
    }
    return clManagerBase::Exit();
}

bool lmcMacroManager::Ignite(const cmIgniteContext& context)
{
    clManagerBase::Ignite(context);
    // Without this a second Ignite would leave the old connection in its signal, and Process could
    // run twice per frame.
    Disconnect();
    if (context.m_pFirstSignal)
    {
        m_oProcessConnection = context.m_pFirstSignal->GetSignal().connect(
            E_CONNECTION_GROUP, [this](const cglTimeDesc& time) { Process(time); });
        m_pProcessBlock = std::make_unique<boost::signals2::shared_connection_block>(m_oProcessConnection, true);
    }
    const bool result = m_pTransportManager ? m_pTransportManager->Ignite(context) : false;
    GetOwnPropertySet().ResetTree();
    return result;
}

bool lmcMacroManager::Stop()
{
    GetOwnPropertySet().ResetTree();
    if (m_pTransportManager)
        m_pTransportManager->Stop();
    return clManagerBase::Stop();
}

void lmcMacroManager::Process(const cglTimeDesc& time)
{
    if (m_pTransportManager)
        m_pTransportManager->Update(time);
    if (m_pPlaneManager)
        m_pPlaneManager->Update(time);
}

void lmcMacroManager::OnNotify(s32 type, s32 param, void* data)
{
    clManagerBase::OnNotify(type, param, data);
    if (type != E_NOTIFY_STATE_LEFT && type != E_NOTIFY_STATE_ENTERED)
        return;
    OX_ASSERT_TEXT(m_oProcessConnection.connected(), kMacroModule, "m_oProcessConnection.connected()", "Corruption!");
    const bool cityView = param == E_STATE_PLAY || param == E_STATE_VISIT;
    if (type == E_NOTIFY_STATE_LEFT)
    {
        // Blocking comes before the planes are cleared. Repeated block or unblock calls on this
        // one object do not stack, so a single unblock is enough to resume.
        if (m_pProcessBlock)
            m_pProcessBlock->block();
        if (cityView && m_pPlaneManager)
            m_pPlaneManager->Clear();
        return;
    }
    if (cityView)
    {
        // The planes are listed before the handler is unblocked, so the first frame already finds
        // them.
        if (m_pPlaneManager)
            m_pPlaneManager->SpawnAll();
        if (m_pProcessBlock)
            m_pProcessBlock->unblock();
    }
    else if (param == E_STATE_AVATAR && m_pProcessBlock)
        m_pProcessBlock->unblock();
}

bool lmcMacroManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    OX_ASSERT_TEXT(m_pTransportManager != nullptr, kMacroModule, "m_pTransportManager",
                   "[lmcMacroManager] NULL pointer.");
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (tag.GetVersion() == 0 || !m_pTransportManager)
        return true;
    return m_pTransportManager->SceneSerialize(stream, save);
}
