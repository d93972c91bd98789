#include "cmMessenger.h"

#include <algorithm>
#include <boost/signals2/signal.hpp>

#include "cbPools.h"
#include "ceEntity.h"
#include "oxMem.h"

static_assert((s32)cmEConnectPosition_AT_BACK == (s32)boost::signals2::at_back, "same values as Boost");
static_assert((s32)cmEConnectPosition_AT_FRONT == (s32)boost::signals2::at_front, "same values as Boost");

struct cmMessenger::Signal
{
    boost::signals2::signal<void(const cmeMessage&)> m_Signal;
};

cmMessenger::cmMessenger() : m_pOnMessage(OX_NEW(E_POOL_APPLI) Signal()) {}

cmMessenger::~cmMessenger()
{
    // The signal (and every connection) goes first, then the queue.
    OX_DELETE(m_pOnMessage);
    m_pOnMessage = nullptr;
}

bool cmMessenger::Init() { return cmBaseManager::Init(); }

bool cmMessenger::Exit()
{
    m_vMessages.clear();
    return cmBaseManager::Exit();
}

bool cmMessenger::Ignite(const cmIgniteContext& context) { return cmBaseManager::Ignite(context); }

bool cmMessenger::Stop() { return cmBaseManager::Stop(); }

void cmMessenger::Update()
{
    // Every message ages; those of two updates go in one pass that keeps the order of
    // the others (erasing one by one would move the queue's tail once per message).
    for (cmeMessage& message : m_vMessages)
        ++message.m_iAge;
    m_vMessages.erase(std::remove_if(m_vMessages.begin(), m_vMessages.end(),
                                     [](const cmeMessage& message) { return message.m_iAge >= 2; }),
                      m_vMessages.end());
}

boost::signals2::connection cmMessenger::Connect(const cmMessageHandler& handler, cmEConnectPosition position)
{
    if (!handler)
        return boost::signals2::connection();
    return m_pOnMessage->m_Signal.connect(handler, position == cmEConnectPosition_AT_FRONT ? boost::signals2::at_front
                                                                                           : boost::signals2::at_back);
}

void cmMessenger::Send(const cmeMessage& message)
{
    m_vMessages.push_back(message);
    m_vMessages.back().m_iAge = 0; // a queued copy starts young whatever the sender's copy has seen
    m_pOnMessage->m_Signal(message);
}

const cmeMessage* cmMessenger::GetNextMessage(u32& cursor, const void* dataFilter) const
{
    while (cursor < m_vMessages.size())
    {
        const cmeMessage& message = m_vMessages[cursor];
        ++cursor;
        // Sent after the last update: this one and every later one are for the next frame.
        if (message.m_iAge == 0)
            return nullptr;
        if (!dataFilter || dataFilter == message.m_pData)
            return &message;
    }
    return nullptr;
}

u32 cmMessenger::GetHandlerCount() const { return (u32)m_pOnMessage->m_Signal.num_slots(); }

cglTimerHandler cmMessenger::GetFrameHandler()
{
    return [this](const cglTimeDesc&) { Update(); };
}

void cmMessenger::ForwardToEntity(s32 code, const cmeMessage& message)
{
    if (message.m_pData)
        static_cast<ceEntity*>(message.m_pData)->SendToComponents(code, message);
}

void cmMessenger::RemoveMessages(const std::function<bool(const cmeMessage&)>& predicate)
{
    m_vMessages.erase(std::remove_if(m_vMessages.begin(), m_vMessages.end(), predicate), m_vMessages.end());
}
