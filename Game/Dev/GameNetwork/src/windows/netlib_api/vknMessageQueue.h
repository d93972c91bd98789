#pragma once
// One queue of owned records, oldest first, shared by the script thread and a
// connection's network thread. Every operation holds the queue's own lock for
// its own duration only.
#include <vector>

#include "oxCriticalSection.h"
#include "oxTypes.h"

class vknContainer;

class vknMessageQueue
{
public:
    struct Node
    {
        Node* m_pNext;
        Node* m_pPrev;
        vknContainer* m_pRecord;
    };

    // No limit: every push is kept.
    static constexpr u32 E_UNLIMITED = 0;

    vknMessageQueue();
    ~vknMessageQueue(); // flushes
    vknMessageQueue(const vknMessageQueue&) = delete;
    vknMessageQueue& operator=(const vknMessageQueue&) = delete;

    // Appends a record, which the queue owns from then on. On a queue with a
    // limit, a record beyond it is deleted and false returned; the first drop
    // of a burst is logged, later ones are not until the queue has room again.
    // The byte limit is kept the same way with each record's byte cost.
    bool Push(vknContainer* record);

    vknContainer* PopMessage();
    vknContainer* PopMessage(u32 requestID);
    vknContainer* PopMessage(const std::vector<s32>& types);
    vknContainer* PopMessageWithType(s32 type);
    vknContainer* PeekMessageNoType();
    bool PeekMessageWithType(s32 type);
    u32 GetMessageCount();

    // Deletes every record.
    void Flush();

    // Most records the queue holds (E_UNLIMITED for no limit).
    void SetLimit(u32 limit);
    u32 GetLimit() const { return m_uLimit; }
    // Most bytes of records (their byte costs) the queue holds (E_UNLIMITED for no limit).
    void SetByteLimit(u64 bytes);
    u64 GetByteLimit() const { return m_uByteLimit; }
    u64 GetBytes();
    // Records refused so far because of the byte limit.
    u32 GetByteRefusals();

    // Lock of the list, for callers that need several operations at once.
    oxCriticalSection& GetLock() { return m_Lock; }

    static Node* NewNode(Node* next, Node* prev, vknContainer* record);

private:
    template <class Pred>
    vknContainer* PopFirst(Pred pred);
    void Unlink(Node* node);

    Node m_Sentinel;
    u32 m_uCount;
    u32 m_uLimit;
    u64 m_uBytes;
    u64 m_uByteLimit;
    u32 m_uByteRefusals;
    bool m_bDropReported;
    oxCriticalSection m_Lock;
};
