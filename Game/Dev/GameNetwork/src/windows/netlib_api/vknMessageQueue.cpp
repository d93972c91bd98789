/*
 * Keeps records in arrival order in a circular doubly linked list, with one lock guarding the
 * links, the totals and the limits. Push appends at the tail and takes ownership; the pops search
 * from the head and hand ownership to the caller. Whatever is still queued is deleted by Flush,
 * which the destructor also runs.
 */
#include "vknMessageQueue.h"

#include <algorithm>

#include "oxLog.h"
#include "vknContainer.h"

vknMessageQueue::vknMessageQueue()
    : m_uCount(0)
    , m_uLimit(E_UNLIMITED)
    , m_uBytes(0)
    , m_uByteLimit(E_UNLIMITED)
    , m_uByteRefusals(0)
    , m_bDropReported(false)
{
    // A sentinel linked to itself is the empty list, so linking and unlinking need no null checks
    // at either end.
    m_Sentinel.m_pNext = &m_Sentinel;
    m_Sentinel.m_pPrev = &m_Sentinel;
    m_Sentinel.m_pRecord = nullptr;
}

vknMessageQueue::~vknMessageQueue() { Flush(); }

vknMessageQueue::Node* vknMessageQueue::NewNode(Node* next, Node* prev, vknContainer* record)
{
    return new Node{next, prev, record};
}

void vknMessageQueue::SetLimit(u32 limit)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    m_uLimit = limit;
}

void vknMessageQueue::SetByteLimit(u64 bytes)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    m_uByteLimit = bytes;
}

u64 vknMessageQueue::GetBytes()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_uBytes;
}

u32 vknMessageQueue::GetByteRefusals()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_uByteRefusals;
}

// Takes the record over whatever the result: a refused one is deleted, so the caller must not
// touch it after false. Null is refused without being counted.
bool vknMessageQueue::Push(vknContainer* record)
{
    if (!record)
        return false;
    {
        OX_CRITICAL_SECTION_SCOPE(m_Lock);
        const u64 cost = record->GetByteCost();
        const bool roomForRecord = m_uLimit == E_UNLIMITED || m_uCount < m_uLimit;
        // The min keeps the unsigned subtraction from wrapping when the limit was lowered below
        // the bytes already queued. With a limit of 100 and 60 queued, a cost of 40 fits and 41
        // does not; with 150 queued, the room is 0.
        const bool roomForBytes =
            m_uByteLimit == E_UNLIMITED || cost <= m_uByteLimit - std::min(m_uBytes, m_uByteLimit);
        if (roomForRecord && roomForBytes)
        {
            Node* node = NewNode(&m_Sentinel, m_Sentinel.m_pPrev, record);
            // The old tail is reached through the sentinel, so it must be linked before the
            // sentinel moves on to the new node.
            m_Sentinel.m_pPrev->m_pNext = node;
            m_Sentinel.m_pPrev = node;
            ++m_uCount;
            m_uBytes += cost;
            return true;
        }
        if (!roomForBytes)
            ++m_uByteRefusals;
        // One log line per burst of refusals; the refusal count above still rises for each record
        // that lacks byte room.
        if (!m_bDropReported)
        {
            m_bDropReported = true;
            if (!roomForRecord)
                OX_ERROR("NETWORK", "Message queue full (%u records): dropping incoming messages", m_uLimit);
            else
                OX_ERROR("NETWORK",
                         "Message queue full (%llu of %llu bytes, a record of %llu more): dropping incoming messages",
                         (unsigned long long)m_uBytes, (unsigned long long)m_uByteLimit, (unsigned long long)cost);
        }
    }
    // Deleted after the lock is released, so the record's destructor does not hold up the other
    // thread.
    delete record;
    return false;
}

// The caller must hold the lock and keep the record pointer, since only the node is freed.
void vknMessageQueue::Unlink(Node* node)
{
    node->m_pPrev->m_pNext = node->m_pNext;
    node->m_pNext->m_pPrev = node->m_pPrev;
    // The cost is asked again here, so changing it while the record is queued would make the total
    // drift; the min stops it at 0.
    m_uBytes -= std::min(m_uBytes, node->m_pRecord ? node->m_pRecord->GetByteCost() : 0);
    delete node;
    --m_uCount;
    // Room again: the next overflow is a new burst and gets reported.
    if (m_uLimit != E_UNLIMITED || m_uByteLimit != E_UNLIMITED)
        m_bDropReported = false;
}

// Takes the oldest match and leaves the others in order: with request ids 5, 7, 5, asking for 7
// leaves both 5s.
template <class Pred>
vknContainer* vknMessageQueue::PopFirst(Pred pred)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    for (Node* node = m_Sentinel.m_pNext; node != &m_Sentinel; node = node->m_pNext)
    {
        if (pred(node->m_pRecord))
        {
            vknContainer* record = node->m_pRecord;
            Unlink(node);
            return record;
        }
    }
    return nullptr;
}

vknContainer* vknMessageQueue::PopMessage()
{
    return PopFirst([](vknContainer*) { return true; });
}

vknContainer* vknMessageQueue::PopMessage(u32 requestID)
{
    return PopFirst([requestID](vknContainer* r) { return r->GetRequestID() == requestID; });
}

vknContainer* vknMessageQueue::PopMessage(const std::vector<s32>& types)
{
    // Queue order decides, not the order of types: with records of type 1 then 3 queued, {3, 1}
    // returns the 1. An empty list matches nothing.
    return PopFirst([&types](vknContainer* r) {
        const s32 type = static_cast<s32>(r->GetType());
        for (s32 t : types)
            if (t == type)
                return true;
        return false;
    });
}

vknContainer* vknMessageQueue::PopMessageWithType(s32 type)
{
    return PopFirst([type](vknContainer* r) { return static_cast<s32>(r->GetType()) == type; });
}

vknContainer* vknMessageQueue::PeekMessageNoType()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_Sentinel.m_pNext != &m_Sentinel ? m_Sentinel.m_pNext->m_pRecord : nullptr;
}

bool vknMessageQueue::PeekMessageWithType(s32 type)
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    for (Node* node = m_Sentinel.m_pNext; node != &m_Sentinel; node = node->m_pNext)
        if (static_cast<s32>(node->m_pRecord->GetType()) == type)
            return true;
    return false;
}

u32 vknMessageQueue::GetMessageCount()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    return m_uCount;
}

// Keeps the limits and the refusal count, so the emptied queue can be used on as before.
void vknMessageQueue::Flush()
{
    OX_CRITICAL_SECTION_SCOPE(m_Lock);
    Node* node = m_Sentinel.m_pNext;
    while (node != &m_Sentinel)
    {
        // Read before the delete, which takes the link with it.
        Node* next = node->m_pNext;
        delete node->m_pRecord;
        delete node;
        node = next;
    }
    m_Sentinel.m_pNext = &m_Sentinel;
    m_Sentinel.m_pPrev = &m_Sentinel;
    m_uCount = 0;
    m_uBytes = 0;
    m_bDropReported = false;
}
