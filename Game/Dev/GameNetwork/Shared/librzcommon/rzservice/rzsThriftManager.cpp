/*
 * Moves messages both ways over one connection, driven by the loop in Run. Outgoing requests are
 * popped from the owner's queue, written by a send function into the shared output buffer and
 * shipped by SendPacket. Incoming packets are copied out of the transport, supply the reference
 * header and are decoded from the shared input buffer by the processor of their service.
 * CreateProtocols has to come before RegisterService, which hands the output protocol to the
 * bundle, and before a payload is dispatched. The buffers, the reference header and the refusal
 * flag have no lock of their own.
 */
#include "rzsThriftManager.h"

#include <chrono>
#include <exception>
#include <memory>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/protocol/TProtocolException.h>
#include <thrift/transport/TBufferTransports.h>

#include "oxLog.h"
#include "rzcException.h"
#include "rzsBoundedCompactProtocol.h"
#include "rzsRpc.h"
#include "rzsServiceComponents.h"
#include "vknContainer.h"
#include "vknPipeManager.h"
#include "vknSendTable.h"

using apache::thrift::protocol::TCompactProtocolT;
using apache::thrift::transport::TMemoryBuffer;

s64 rzsThriftManager::s_SteadySeconds()
{
    return (s64)std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

rzsThriftManager::rzsThriftManager(rzsConnectionOwner* owner)
    : m_bInitialised(false)
    , m_bConnected(false)
    , m_pOwner(owner)
    , m_uSendCount(0)
    , m_iWindowStart(0)
    , m_Clock(&rzsThriftManager::s_SteadySeconds)
    , m_pSendTable(nullptr)
    , m_iPort(0)
{
    // Run holds its own loop.
    SetLoop(false);
    // m_Clock is declared after m_iWindowStart and so is built later; the window start can only be
    // read from it here, in the body.
    m_iWindowStart = m_Clock();
    // The socket watches the thread's own stop flag, so a stop request can end a wait inside it.
    // Run then sees a socket exception and tells it from a real failure by that flag.
    m_Transport.GetSocket().SetStopFlag(&GetStopFlag());
}

// The thread has to end here, while the members Run works on still exist; they are destroyed right
// after this body.
rzsThriftManager::~rzsThriftManager() { Stop(); }

void rzsThriftManager::CreateProtocols()
{
    m_pInputBuffer = std::make_shared<TMemoryBuffer>();
    auto input =
        std::make_shared<rzsBoundedCompactProtocol>(m_pInputBuffer, E_MAX_STRING_BYTES, E_MAX_CONTAINER_ELEMENTS);
    input->SetDecodedLimit(E_MAX_DECODED_BYTES);
    // This pointer owns nothing. The object lives as long as m_pInputProtocol holds it, so the two
    // must be replaced together.
    m_pBoundedInput = input.get();
    m_pInputProtocol = input;
    m_pOutputBuffer = std::make_shared<TMemoryBuffer>();
    m_pOutputProtocol = std::make_shared<TCompactProtocolT<TMemoryBuffer>>(m_pOutputBuffer);
}

bool rzsThriftManager::RegisterService(rzsServiceComponents* bundle)
{
    if (!bundle)
        return false;
    // The id is read only after Create, because the base constructor leaves it at its default. The
    // entry is made even when Create fails, which DispatchPayload notices through IsCreated. A
    // later bundle with the same id replaces the earlier one.
    const bool created = bundle->Create(m_pOutputProtocol);
    m_Services[bundle->GetServiceId()] = bundle;
    return created;
}

rzsServiceComponents* rzsThriftManager::FindService(const phmServiceId& id) const
{
    auto it = m_Services.find(id);
    return it != m_Services.end() ? it->second : nullptr;
}

bool rzsThriftManager::Dispatch(const std::shared_ptr<rzsRpcProcessor>& processor)
{
    // The input protocol is also passed as the output, so an answer never reaches the output
    // buffer, where it would go out with the next request.
    if (processor)
        processor->process(m_pInputProtocol, m_pInputProtocol, nullptr);
    return true;
}

u64 rzsThriftManager::GetDecodedBytes() const { return m_pBoundedInput ? m_pBoundedInput->GetDecodedBytes() : 0; }

void rzsThriftManager::FillInputBuffer(const u8* data, u32 size)
{
    // Clearing first also renews the message-size allowance, so what an earlier message consumed
    // is not charged to this one.
    ClearInputBuffer();
    if (m_pBoundedInput)
        m_pBoundedInput->ResetDecodedBytes();
    // An empty payload writes nothing, so data is not touched then; the size of 0 is still
    // announced below.
    if (size > 0)
        m_pInputBuffer->write(data, size);
    m_pInputBuffer->updateKnownMessageSize(size);
}

void rzsThriftManager::ClearInputBuffer()
{
    m_pInputBuffer->resetBuffer();
    // Ending a read of the empty buffer restores the full message-size
    // allowance, which a message that failed half-way has not given back.
    m_pInputBuffer->readEnd();
}

void rzsThriftManager::ClearOutputBuffer()
{
    if (m_pOutputBuffer)
        m_pOutputBuffer->resetBuffer();
}

// Only logs and sets the flag, without throwing, so code running inside a dispatch can call it and
// return normally. DispatchPayload then reports false and PollIncoming ends the connection.
void rzsThriftManager::RefuseMessage(const char* why)
{
    OX_ERROR("NETWORK", "Refused a message of service %s (%u bytes) beyond its budget: %s", m_pDispatchedService,
             m_uDispatchedSize, why);
    m_bRefused = true;
}

bool rzsThriftManager::DispatchPayload(const phmServiceId& service, u32 requestID, const u8* data, u32 size)
{
    // Cleared before the service lookup, so an unknown service cannot inherit the refusal of an
    // earlier message.
    m_bRefused = false;
    rzsServiceComponents* bundle = FindService(service);
    if (!bundle || !bundle->IsCreated())
    {
        OX_ERROR("NETWORK", "Dropped a message for service %u: no such service", (u32)service.GetIndex());
        return false;
    }
    m_pDispatchedService = service.GetName();
    m_uDispatchedSize = size;
    // Checked before the payload is copied into the input buffer.
    if (size > E_MAX_MESSAGE_BYTES)
    {
        RefuseMessage("larger than a message may be");
        m_pDispatchedService = "";
        return false;
    }
    // Set before the dispatch, because a handler that sends a request with id 0 gets this id from
    // Send.
    m_ReferenceHeader.SetRequestId(requestID);
    bool ok = true;
    try
    {
        FillInputBuffer(data, size);
        Dispatch(bundle->GetProcessor());
    }
    catch (const apache::thrift::protocol::TProtocolException& e)
    {
        // Only a size limit marks the message as refused and so costs the connection; other
        // decoding errors cost just this message.
        if (e.getType() == apache::thrift::protocol::TProtocolException::SIZE_LIMIT)
            RefuseMessage(e.what());
        else
            OX_ERROR("NETWORK", "Dropped an undecodable message of service %s (%u bytes): %s", service.GetName(), size,
                     e.what());
        ok = false;
    }
    catch (const std::exception& e)
    {
        // The text names what was wrong with the message, never its content.
        OX_ERROR("NETWORK", "Dropped an undecodable message of service %s (%u bytes): %s", service.GetName(), size,
                 e.what());
        ok = false;
    }
    // Both catch blocks fall through to here, so a half-read payload is discarded as well.
    ClearInputBuffer();
    m_pDispatchedService = "";
    // A refusal made without an exception leaves ok true, hence the second condition.
    return ok && !m_bRefused;
}

void rzsThriftManager::SetClock(Clock clock)
{
    m_Clock = clock ? std::move(clock) : Clock(&rzsThriftManager::s_SteadySeconds);
    // Seconds of the old clock cannot be compared with those of the new one, so the count and the
    // window restart together.
    m_uSendCount = 0;
    m_iWindowStart = m_Clock();
}

bool rzsThriftManager::Send(const phmServiceId& service, rzsPacketHeader& header)
{
    header.m_ServiceId = service;
    // Id 0 means unset: while the reference header holds id 7, a request with id 0 leaves as 7 and
    // one with id 9 stays 9.
    if (header.GetRequestId() == 0)
        header.SetRequestId(m_ReferenceHeader.GetRequestId());
    if (&header != &m_ReferenceHeader)
        header.m_ClientInfo = m_ReferenceHeader.m_ClientInfo;
    return SendPacket(header);
}

bool rzsThriftManager::SendPacket(rzsPacketHeader& header)
{
    if (!IsInitialised() || !m_pOutputBuffer)
        return false;
    if (&header != &m_ReferenceHeader)
    {
        const phmConnectionID& id = header.m_ConnectionId;
        // Only an id whose three parts are all zero counts as unset; session 0, slot 3, serial 0
        // is kept as it is.
        if (id.m_Session.Get() == 0 && id.m_Slot.Get() == 0 && id.m_Serial.Get() == 0)
            header.m_ConnectionId = m_ReferenceHeader.m_ConnectionId;
        header.m_ClientInfo = m_ReferenceHeader.m_ClientInfo;
    }
    bool sent = false;
    try
    {
        u8* data = nullptr;
        u32 length = 0;
        // getBuffer copies nothing: data points into the output buffer, which may therefore be
        // emptied only after the transport has returned.
        m_pOutputBuffer->getBuffer(&data, &length);
        m_Transport.Send(data, length, header);
        sent = true;
    }
    catch (const rzcException& e)
    {
        // A request that cannot go out is lost; the connection carries on.
        OX_ERROR("NETWORK", "Request of service %s (id %u) not sent: %s", header.m_ServiceId.GetName(),
                 header.GetRequestId(), e.GetMessageText().c_str());
    }
    catch (const std::exception& e)
    {
        OX_ERROR("NETWORK", "Request of service %s (id %u) not sent: %s", header.m_ServiceId.GetName(),
                 header.GetRequestId(), e.what());
    }
    ClearOutputBuffer();
    return sent;
}

void rzsThriftManager::CloseSocket()
{
    if (m_Transport.GetSocket().IsOpen())
        m_Transport.GetSocket().Reset();
    m_bConnected.store(false);
}

void rzsThriftManager::Close()
{
    // The network thread cannot wait for its own end, so it skips Stop. For other callers the
    // socket is closed only after Run has let go of it.
    if (!IsCurrentThread())
        Stop();
    CloseSocket();
}

bool rzsThriftManager::MaySend()
{
    // The clock matters only once the count is used up. With a window begun at second 0 and 100
    // requests sent by second 2, the next one waits until second 6, which then starts the new
    // window.
    if (m_uSendCount < E_THROTTLE_COUNT)
        return true;
    const s64 now = m_Clock();
    const s64 elapsed = now - m_iWindowStart;
    if (elapsed < 0 || elapsed < E_THROTTLE_WINDOW_S)
        return false;
    m_uSendCount = 0;
    m_iWindowStart = now;
    return true;
}

bool rzsThriftManager::SendOldest(vknPipeManager& pipes)
{
    // The popped record is owned here and freed on every way out, including the rethrow below.
    std::unique_ptr<vknContainer> record(pipes.Outgoing().PopMessage());
    if (!record)
        return false;
    const vknSendTable* table = m_pSendTable ? m_pSendTable : vknSendTable::s_GetCurrent();
    const s32 type = static_cast<s32>(record->GetType());
    vknSendFunction send = table ? table->Find(type) : nullptr;
    if (!send)
    {
        OX_ERROR("NETWORK", "Dropped a request of type %d: no send function", type);
        // True although nothing was sent: the record is off the queue, and false would make Run
        // stop draining. Run counts it against the throttle too.
        return true;
    }
    try
    {
        send(*this, *record);
    }
    catch (const rzsSocketException&)
    {
        // A socket failure concerns the whole connection, so it goes on to Run. This handler must
        // stay ahead of the broader ones, which treat an error as the loss of one request.
        throw;
    }
    catch (const rzcException& e)
    {
        // Only this request is lost; whatever it left in the buffer goes with it.
        OX_ERROR("NETWORK", "Dropped a request of type %d: %s", type, e.GetMessageText().c_str());
        ClearOutputBuffer();
    }
    catch (const std::exception& e)
    {
        OX_ERROR("NETWORK", "Dropped a request of type %d: %s", type, e.what());
        ClearOutputBuffer();
    }
    return true;
}

void rzsThriftManager::PollOrWait()
{
    // After a finished packet the loop comes round at once, since another may be ready. The
    // bounded wait also limits how long a newly queued request sits unnoticed on an idle
    // connection.
    if (!PollIncoming())
        m_Transport.GetSocket().WaitReadable(E_IDLE_WAIT_MS);
}

bool rzsThriftManager::Run()
{
    if (!IsInitialised())
        return false;
    vknPipeManager* pipes = m_pOwner ? m_pOwner->GetPipeManager() : nullptr;
    // A failed connect returns without calling OnConnectionLost, which is kept for connections
    // that were once up.
    if (!pipes || !m_Transport.GetSocket().Connect(m_sHost.c_str(), m_iPort))
    {
        m_bConnected.store(false);
        return false;
    }
    // A new connection starts with no half-assembled message of the last one.
    m_Transport.ClearReassembly();
    m_bConnected.store(true);

    bool failed = false;
    try
    {
        for (;;)
        {
            // The queue is drained (within the throttle) before a stop takes
            // effect, so requests queued before Disconnect still leave.
            while (pipes->Outgoing().GetMessageCount() > 0 && MaySend())
            {
                // False means the queue was empty at the pop despite the count just read.
                if (!SendOldest(*pipes))
                    break;
                ++m_uSendCount;
            }
            // Requests the throttle still holds back stay in the queue when the loop ends here.
            if (IsStopRequested())
                break;
            PollOrWait();
        }
    }
    catch (const rzsSocketException& e)
    {
        // A wait given up because of our own stop request is no failure: the
        // queues stay as they are.
        if (!IsStopRequested())
        {
            OX_ERROR("NETWORK", "Connection to %s:%d ended: %s", m_sHost.c_str(), m_iPort, e.GetMessageText().c_str());
            failed = true;
        }
    }
    catch (const rzcException& e)
    {
        OX_ERROR("NETWORK", "Connection to %s:%d ended: %s", m_sHost.c_str(), m_iPort, e.GetMessageText().c_str());
        failed = true;
    }
    catch (const std::exception& e)
    {
        OX_ERROR("NETWORK", "Connection to %s:%d ended: %s", m_sHost.c_str(), m_iPort, e.what());
        failed = true;
    }
    ClearOutputBuffer();
    // After a plain stop the socket stays open and the connected flag set until Close is called.
    if (failed)
    {
        CloseSocket();
        pipes->Outgoing().Flush();
        if (m_pOwner)
            m_pOwner->OnConnectionLost();
    }
    return false;
}

bool rzsThriftManager::PollIncoming()
{
    if (!IsInitialised())
        return false;
    m_Transport.Receive();
    if (m_Transport.GetReadyCount() == 0)
        return false;
    rzsPacket packet;
    const bool copied = m_Transport.CopyFront(packet);
    // A packet that cannot be copied is removed too, or it would block the queue.
    m_Transport.RemoveFront();
    // Still true, because a packet was taken and the next should be looked for without waiting.
    // The reference header keeps its earlier value.
    if (!copied || packet.GetLength() == 0 || !packet.GetPayload())
        return true;
    try
    {
        m_ReferenceHeader = packet.GetHeader();
    }
    catch (const std::exception&)
    {
        return true;
    }
    DispatchPayload(m_ReferenceHeader.m_ServiceId, m_ReferenceHeader.GetRequestId(), packet.GetPayload(),
                    packet.GetLength());
    // The flag is tested rather than the result, which is also false for an unknown service or an
    // undecodable message, and those do not end the connection.
    if (m_bRefused)
    {
        // A peer sending what no client can hold is treated as breaking the protocol.
        m_bRefused = false;
        m_Transport.ClearReassembly();
        throw rzsSocketException(rzsSocketException::E_KIND_RECEIVE, "Message beyond its byte budget");
    }
    return true;
}
