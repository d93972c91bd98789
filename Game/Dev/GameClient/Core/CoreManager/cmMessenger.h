#pragma once
// Base of the messengers. A message sent goes at once to every connected
// handler and is also queued: polling readers see it during the frame after the
// next update, then the update after that drops it. A message can instead go
// straight to the components of one entity (SendToEntity).
//
// Managers connect with Connect and keep the connection to disconnect later;
// include <boost/signals2/connection.hpp> where the connection is used.
#include <functional>

#include "cglTimer.h"
#include "cmBaseManager.h"
#include "cmeMessage.h"
#include "oxVector.h"

namespace boost
{
namespace signals2
{
class connection;
}
} // namespace boost

// Where a handler joins the others (same values as the Boost connect positions).
enum cmEConnectPosition : s32
{
    cmEConnectPosition_AT_BACK = 0,
    cmEConnectPosition_AT_FRONT = 1,
};

typedef std::function<void(const cmeMessage&)> cmMessageHandler;

class cmMessenger : public cmBaseManager
{
public:
    cmMessenger();
    ~cmMessenger() override;

    bool Init() override;
    // Drops every queued message, then the base Exit.
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // Once a frame: ages the queue; a message goes at its second update.
    virtual void Update();
    // Hands one message to the components of the entity it names; neither queued nor signalled.
    virtual void SendToEntity(const cmeMessage& message) = 0;

    // Handlers run in connection order (every caller connects at the back).
    boost::signals2::connection Connect(const cmMessageHandler& handler,
                                        cmEConnectPosition position = cmEConnectPosition_AT_BACK);
    // Queues a copy, then calls every handler with the message before returning.
    void Send(const cmeMessage& message);

    // Polling: cursor := GetFirstMessageIndex; while GetNextMessage(cursor) gives a message...
    // Only messages of the previous frame are given, in sending order. With a data filter,
    // only the messages about that object. A Send may move the queue: use a returned
    // message before sending anything on the same messenger.
    u32 GetFirstMessageIndex() const { return 0; }
    const cmeMessage* GetNextMessage(u32& cursor, const void* dataFilter = nullptr) const;

    u32 GetMessageCount() const { return (u32)m_vMessages.size(); }
    u32 GetHandlerCount() const;

    // The scheduler's frame handler for this messenger: Update, the time being of no use.
    cglTimerHandler GetFrameHandler();

protected:
    // For SendToEntity: the message's entity (its data) gets (code, message) on its components.
    void ForwardToEntity(s32 code, const cmeMessage& message);
    // For the reset notification of concrete messengers.
    void ClearMessages() { m_vMessages.clear(); }
    // Drops the queued messages the predicate picks; the others keep their order.
    void RemoveMessages(const std::function<bool(const cmeMessage&)>& predicate);

    oxVector<cmeMessage> m_vMessages;

private:
    struct Signal;
    Signal* m_pOnMessage; // the handlers (kept out of this header: Boost.Signals2 is heavy)
};
