#pragma once
// One section of an INI file: keys (upper case) and their values.
// Keys keep the order in which they were first registered, so a section
// written back reads like the file it came from.
#include <unordered_map>
#include <utility>

#include "oxSTLAllocator.h"
#include "oxString.h"
#include "oxVector.h"

// Hash of a whole key text (an empty key is a valid key here).
struct oxINIKeyHash
{
    size_t operator()(const oxString& key) const;
};

struct oxINIKeyEqual
{
    bool operator()(const oxString& a, const oxString& b) const { return a == b; }
};

class oxINISection
{
public:
    typedef std::pair<oxString, oxString> KeyValue;
    typedef oxVector<KeyValue> KeyList;

    explicit oxINISection(const char* name = nullptr);
    virtual ~oxINISection();
    oxINISection(const oxINISection&) = delete;
    oxINISection& operator=(const oxINISection&) = delete;

    const oxString& GetName() const { return m_strName; }

    // "key = value" split at the first '='; both sides trimmed, the key upper-cased,
    // a value in double quotes loses them. A key seen again replaces its value.
    void RegisterString(const char* line);
    // The value of key (any case), or null.
    const char* Find(const char* key) const;
    // Replaces the value of an existing key; false when the key is absent.
    bool SetValue(const char* key, const char* value);
    void RemoveKey(const char* key);

    u32 GetNbKeys() const { return (u32)m_Keys.size(); }
    // Keys and values in registration order.
    const KeyList& GetKeys() const { return m_Keys; }

    // Upper-case copy into out; false (with the assertion) for a null or too long key.
    static bool UpperKey(const char* key, oxString& out, const char* caller);

private:
    void Store(const oxString& key, const oxString& value);

    typedef std::unordered_map<oxString, u32, oxINIKeyHash, oxINIKeyEqual,
                               oxSTLAllocator<std::pair<const oxString, u32>>>
        IndexMap;

    oxString m_strName;
    KeyList m_Keys;
    IndexMap m_Index; // key -> position in m_Keys
};
