#pragma once
// A saynete's map: its actor slots, each with the name outside callers and remap lists reach it
// by ("id"), the expected actor class, how a reference set from outside is resolved
// ("control") and the ID of the actor entry of the scene's own layout its actor is spawned from
// ("reference"). Read and written as a "map" element of "mapentry" children.
#include "clSerializer.h"
#include "lsnEActorClass.h"
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxString.h"

class mpIterator;
class mpProperty;
class oxXMLElement;

// DEFAULT and OVERRIDE share 0; the text table keeps the later name, so 0 is written
// "OVERRIDE" and "DEFAULT" is no name the reader knows.
OX_ENUM(lsnEControlType, lsnEControlType_DEFAULT = 0, lsnEControlType_OVERRIDE = 0, lsnEControlType_EXTERN,
        lsnEControlType_PRIVATE)

class lsnMapEntry
{
    MP_DECLARE_PROPERTY_SET(lsnMapEntry)

public:
    lsnMapEntry() = default;
    virtual ~lsnMapEntry() = default;

    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // The property iterator over node: writing when write is set, reading otherwise; true.
    virtual bool SerializeXML(oxXMLElement* node, bool write);

    oxString m_sId;
    lsnEActorClass m_eClass = lsnEActorClass_UNDEFINED;
    lsnEControlType m_eControl = lsnEControlType_DEFAULT;
    oxString m_sReference;
};

class lsnMapDefinition : public clSerializer<lsnMapEntry>
{
public:
    ~lsnMapDefinition() override = default;
    // The "map" list of node, entries "mapentry".
    bool SerializeXML(oxXMLElement* node, bool write)
    {
        return clSerializer<lsnMapEntry>::SerializeXML(node, write, "map", "mapentry");
    }
};
