#pragma once
// The status messages the interface shows for one building or district: up to ten, each with
// its localisation key, priority, the simulation turn and step at which it was raised and the
// message prototype it comes from, kept best first. The collection never ages its messages by
// itself: its owners clear it and raise the current messages again.
#include "mpPropertySet.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
struct vinSimInfoMessageProto;

class vinMessage
{
    MP_DECLARE_PROPERTY_SET(vinMessage)
public:
    vinMessage() = default;
    vinMessage(const oxString& key, u32 priority, const vinSimInfoMessageProto* proto = nullptr)
        : m_uPriority(priority)
        , m_strId(key)
        , m_pProto(proto)
    {}
    vinMessage(const vinMessage&) = default;
    vinMessage& operator=(const vinMessage&) = default;
    virtual ~vinMessage() = default;

    // "CreationTurn", "CreationStep", "Priority", "LocKey" and, through the prototype pointer,
    // the prototype's own properties under "MessageProto".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual bool AcceptsPair(const vinMessage*, const vinMessage*) const { return true; }

    u32 m_uCreationTurn = 0;
    u32 m_uCreationStep = 0;
    u32 m_uPriority = 0;
    // The localisation key: interface text, kept as given and never used as a format.
    oxString m_strId;
    // Owned by the sim-info manager, which outlives the messages.
    const vinSimInfoMessageProto* m_pProto = nullptr;
};

class vinMessageCollection
{
public:
    enum : u32
    {
        E_MAX_MESSAGES = 10,
        // A stored message of this priority or more is never replaced by a new one.
        E_REPLACEABLE_BELOW = 0xffff,
    };

    vinMessageCollection() = default;
    virtual ~vinMessageCollection() = default;

    // "Message1" to "Message10" (the message of that rank, nothing past the last) and the
    // read-only "NbMessages".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Every pair of records may stand in the collection.
    virtual bool AcceptsPair(const vinMessage*, const vinMessage*) const { return true; }

    static mpPropertySet<vinMessageCollection>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<vinMessageCollection>& set);
    static mpPropertySet<vinMessageCollection>* ms_pPropertySet;

    // a before b: a's priority is greater (unsigned); equal priorities: neither.
    static bool s_IsBefore(const vinMessage& a, const vinMessage& b) { return a.m_uPriority > b.m_uPriority; }

    // The message is stamped with the active timer's turn and step (0 without a timer). A
    // stored message of the same prototype takes its stamp and priority, left where it stands
    // (no re-sort). Otherwise it is appended below ten messages, or overwrites the lowest stored
    // message below its own priority (and below 0xffff), or is dropped when there is none; then
    // the messages are sorted (equal priorities keep their order). A message without prototype
    // never matches another one.
    void AddMessage(vinMessage& message);
    // Erases the first message whose key equals the key without regard to case (a null key is
    // an empty one); false when none does.
    bool RemoveMessage(const char* key);
    // Highest priority first; equal priorities keep their order.
    void Sort();
    // Every priority above 0 goes down by one (the collection's other callers' ageing).
    void Update();
    void Clear() { m_vMessages.clear(); }
    bool HasMessage(const char* id) const;
    u32 GetCount() const { return (u32)m_vMessages.size(); }
    // In stored order; the caller keeps the index below GetCount.
    const vinMessage& GetMessage(u32 index) const { return m_vMessages[index]; }
    const oxVector<vinMessage>& GetMessages() const { return m_vMessages; }
    u32 GetNbMessages() const { return (u32)m_vMessages.size(); }

private:
    void SetNbMessages(u32) {}

    oxVector<vinMessage> m_vMessages;
};
