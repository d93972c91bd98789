#pragma once
// The TCP socket of one server connection: connects with keep-alive, tells
// without waiting whether data is in, sends a block completely and receives an
// exact byte count through a staging buffer (bytes read past a request stay
// there for the next one). Send and receive failures throw rzsSocketException.
//
// Every wait is a poll of at most 100 ms, so an owner's stop flag is seen
// quickly; connecting gives up after the connect limit and a send or receive
// that makes no progress for the stall limit throws.
// Its prefix (the connection transport's) only looks like that of CoreTag, which the network
// library below the game knows nothing of.
#include <atomic>
#include <string>

#include "oxTypes.h"

class ctSocket
{
public:
    enum : u32
    {
        E_RECEIVE_BLOCK_SIZE = 1000000,
        E_WAIT_SLICE_MS = 100,
        E_DEFAULT_CONNECT_LIMIT_MS = 10000,
        E_DEFAULT_STALL_LIMIT_MS = 30000,
        E_KEEPALIVE_IDLE_S = 30,
        E_KEEPALIVE_INTERVAL_S = 10,
        E_PENDING_WAIT_MS = 2000,
    };

    ctSocket();
    virtual ~ctSocket();
    ctSocket(const ctSocket&) = delete;
    ctSocket& operator=(const ctSocket&) = delete;

    // Back to the unconnected state (an open handle is closed); the receive block is kept.
    virtual void Reset();

    // IPv4 stream connection to host:port. False, nothing thrown, when the name does
    // not resolve, the socket cannot be made, the server refuses or the connect limit passes.
    bool Connect(const char* host, s32 port);
    // Takes over an already connected stream descriptor (a local pair, a socket made elsewhere).
    bool Attach(int handle);
    void Close() { Reset(); }

    // True while a connection attempt is still pending (waits at most 2 s).
    bool WaitPending();
    // Never waits: staged bytes, or the socket readable (data, end or error).
    bool IsDataAvailable();
    // Waits up to ms for the same condition; false at once when not open.
    bool WaitReadable(u32 ms);
    // The whole block, or an exception; 0 when the socket is not open.
    u32 SendAll(const u8* data, u32 length);
    // Exactly length bytes into dest, or an exception; 0 when the socket is not open
    // or the system will not report the pending byte count.
    u32 ReceiveExactly(u8* dest, u32 length);

    bool IsOpen() const { return m_bOpen; }
    int GetHandle() const { return m_iHandle; }
    u32 GetStagedCount() const { return m_uStagedEnd - m_uStagedBegin; }
    // Number of system receives so far (each reads what is there, up to the block).
    u64 GetReceiveCallCount() const { return m_uReceiveCalls; }
    // Waits begun inside a send or receive (readable from another thread).
    u64 GetWaitSliceCount() const { return m_uWaitSlices.load(); }

    // The owner's stop flag, looked at between wait slices (null: none).
    void SetStopFlag(const std::atomic<bool>* flag) { m_pStopFlag = flag; }
    void SetConnectLimitMs(u32 ms) { m_uConnectLimitMs = ms; }
    void SetStallLimitMs(u32 ms) { m_uStallLimitMs = ms; }

private:
    bool IsStopRequested() const { return m_pStopFlag && m_pStopFlag->load(); }
    // Waits up to one slice for events; throws (kind) when stopped or when no progress
    // was made for the stall limit since lastProgressMs.
    void WaitSlice(short events, s32 kind, u64 lastProgressMs);

    bool m_bOpen;
    int m_iHandle;
    std::string m_sAddress; // "a.b.c.d:port" of the server
    u32 m_uReceiveBufferSize;
    // Staged bytes are [begin, end) of the receive block: each system receive fills the
    // block only once everything staged before has been handed out.
    u8* m_pReceiveBlock;
    u32 m_uStagedBegin;
    u32 m_uStagedEnd;
    bool m_bConnecting;
    const std::atomic<bool>* m_pStopFlag;
    u32 m_uConnectLimitMs;
    u32 m_uStallLimitMs;
    u64 m_uReceiveCalls;
    std::atomic<u64> m_uWaitSlices{0};
};
