#pragma once
// A list of (name, value) entries in insertion order. Its kind says what the
// names are: 0 data-layer names (layer manager), 1 resource names (resource
// manager). Names compare by fixed-string identity.
#include "oxFixedString.h"
#include "oxVector.h"

class oxStreamIO;
class oxXMLElement;

class sczSatisfactionTable
{
public:
    enum : u32
    {
        E_KIND_LAYER = 0,
        E_KIND_RESOURCE = 1,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    struct Entry
    {
        oxFixedString m_Name;
        f32 m_fValue = 0.0f;
    };

    explicit sczSatisfactionTable(u32 kind = E_KIND_LAYER) : m_uKind(kind) {}
    virtual ~sczSatisfactionTable() = default;

    Entry* Find(const oxFixedString& name);
    const Entry* Find(const oxFixedString& name) const;
    // 0 when absent.
    f32 GetValue(const oxFixedString& name) const;
    // Appended with 0 when absent.
    Entry& FindOrAdd(const oxFixedString& name);
    void SetValue(const oxFixedString& name, f32 value);
    // Sets the kind and every value to 0; the names stay.
    void Reset(u32 kind);
    // Each child whose tag names a layer (kind 0, as written) or a resource (kind 1,
    // lower-cased) of its manager gets the child's text as value; others are
    // ignored. False for a null node.
    bool ReadXML(const oxXMLElement* node);
    // Chunk version 0: a count, then per entry its name and value. Loading empties
    // the table first and drops the names that the kind's manager does not have; a
    // count the bytes left cannot hold fails with the table empty.
    virtual bool Serialize(oxStreamIO& stream);

    // Whether the kind's manager has that name.
    bool IsKnown(const oxFixedString& name) const;

    u32 GetKind() const { return m_uKind; }
    void SetKind(u32 kind) { m_uKind = kind; }
    const oxVector<Entry>& GetEntries() const { return m_vEntries; }
    u32 size() const { return (u32)m_vEntries.size(); }

private:
    oxVector<Entry> m_vEntries;
    u32 m_uKind;
};
