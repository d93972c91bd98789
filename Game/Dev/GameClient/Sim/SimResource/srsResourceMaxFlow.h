#pragma once
// One (resource, maximum quantity) entry of a RESOURCEAGENT section: the resource
// by its lower-case name with the type it resolves to, and for a production the
// minimum unit price benefit.
#include "oxFixedString.h"
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class oxStreamIO;
class srsResourceType;
template <class Class>
class mpPropertySet;

class srsResourceMaxFlow
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };

    srsResourceMaxFlow() = default;
    srsResourceMaxFlow(const srsResourceMaxFlow&) = default;
    srsResourceMaxFlow& operator=(const srsResourceMaxFlow&) = default;

    // "ResourceName" (written through SetResource), "ResourceNumber", "ResourceUnitMinPriceBenef".
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<srsResourceMaxFlow>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<srsResourceMaxFlow>& set);
    static mpPropertySet<srsResourceMaxFlow>* ms_pPropertySet;

    // One chunk of version 2 (name, a reserved word, the number); a version-0 name is
    // lower-cased. The type is looked up again by name. False for a damaged chunk.
    // Written at the given version (the older forms for tests and tools).
    bool Serialize(oxStreamIO& stream, u16 writeVersion = E_CHUNK_VERSION);
    // Binds the entry to the type of the lower-cased name. A name the resource
    // manager lacks asserts and changes nothing (false).
    bool SetResource(const oxFixedString& name);

    const oxFixedString& GetResourceName() const { return m_ResourceName; }
    srsResourceType* GetResourceType() const { return m_pResourceType; }

    u32 m_uResourceNumber = 0;
    f64 m_dResourceUnitMinPriceBenef = 0.0;

private:
    oxFixedString GetResourceNameValue() const { return m_ResourceName; }
    void SetResourceNameValue(oxFixedString name) { SetResource(name); }

    oxFixedString m_ResourceName;
    srsResourceType* m_pResourceType = nullptr;
};
