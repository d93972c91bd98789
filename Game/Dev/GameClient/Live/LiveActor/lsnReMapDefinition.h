#pragma once
// A remap list: for a nested scene started from a layout entry, each entry names one actor slot
// of that scene ("id") and what fills it instead ("reference": an entry ID of the enclosing
// layout, or "[NULLACTOR]" for no actor). Read and written as a "remap" element of
// "remapentry" children.
#include "clSerializer.h"
#include "mpPropertySet.h"
#include "oxString.h"

class mpIterator;
class mpProperty;
class oxXMLElement;

class lsnReMapEntry
{
    MP_DECLARE_PROPERTY_SET(lsnReMapEntry)

public:
    lsnReMapEntry() = default;
    virtual ~lsnReMapEntry() = default;

    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // The property iterator over node: writing when write is set, reading otherwise; true.
    virtual bool SerializeXML(oxXMLElement* node, bool write);

    oxString m_sId;
    oxString m_sReference;
};

class lsnReMapDefinition : public clSerializer<lsnReMapEntry>
{
public:
    ~lsnReMapDefinition() override = default;
    // The "remap" list of node, entries "remapentry".
    bool SerializeXML(oxXMLElement* node, bool write)
    {
        return clSerializer<lsnReMapEntry>::SerializeXML(node, write, "remap", "remapentry");
    }
};
