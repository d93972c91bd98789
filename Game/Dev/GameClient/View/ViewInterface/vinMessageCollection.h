#pragma once
// The messages the interface shows for one building: up to ten identifiers, each
// with a priority counter that every update lowers by one until it reaches 0,
// kept in descending order of their counters.
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

struct vinMessage
{
    oxString m_strId;
    u32 m_uPriority = 0;
};

class vinMessageCollection
{
public:
    enum : u32
    {
        E_MAX_MESSAGES = 10,
    };

    vinMessageCollection() = default;
    virtual ~vinMessageCollection() = default;

    // "Message1" to "Message10" (the identifiers, empty past the last) and "NbMessages".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Every pair of records may stand in the collection.
    virtual bool AcceptsPair(const vinMessage*, const vinMessage*) const { return true; }

    static mpPropertySet<vinMessageCollection>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<vinMessageCollection>& set);
    static mpPropertySet<vinMessageCollection>* ms_pPropertySet;

    // a before b: a's counter is greater (unsigned); equal counters: neither.
    static bool s_IsBefore(const vinMessage& a, const vinMessage& b) { return a.m_uPriority > b.m_uPriority; }

    // A message of a known identifier takes the new counter; a new one is appended,
    // or replaces the last (lowest) when ten are held. Then the records are sorted
    // (equal counters keep their order).
    void AddMessage(const oxString& id, u32 priority);
    // Every counter above 0 goes down by one.
    void Update();
    void Clear() { m_vMessages.clear(); }
    bool HasMessage(const char* id) const;
    const oxVector<vinMessage>& GetMessages() const { return m_vMessages; }
    u32 GetNbMessages() const { return (u32)m_vMessages.size(); }

private:
    template <u32 N>
    oxString GetMessageText() const
    {
        return N <= m_vMessages.size() ? m_vMessages[N - 1].m_strId : oxString();
    }
    template <u32 N>
    void SetMessageText(const oxString&)
    {}
    void SetNbMessages(u32) {}
    template <u32... N>
    static void s_AddMessagePaths(mpPropertySet<vinMessageCollection>& set);

    oxVector<vinMessage> m_vMessages;
};
