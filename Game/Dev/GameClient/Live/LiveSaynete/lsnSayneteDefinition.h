#pragma once
// The in-memory saynete file, shared read-only by every scene started from it: its private
// layout (actors, nested scenes and beacons placed around the scene), its map of actor slots
// and its code. The file has no root element: "code", "map" and "layout" stand side by side
// at the top of the document.
#include "mpPropertySet.h"

class lsnCodeDefinition;
class lsnMapDefinition;
class mpIterator;
class mpProperty;
class oxXMLElement;
class sltLayoutDefinition;

class lsnSayneteDefinition
{
    MP_DECLARE_PROPERTY_SET(lsnSayneteDefinition)

public:
    lsnSayneteDefinition();
    virtual ~lsnSayneteDefinition();
    lsnSayneteDefinition(const lsnSayneteDefinition&) = delete;
    lsnSayneteDefinition& operator=(const lsnSayneteDefinition&) = delete;

    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // node is the document: the code, then the map, then the layout (written back as
    // "Layout"), each reading or writing its own section. True whatever the sections answered.
    bool SerializeXML(oxXMLElement* node, bool write);

    sltLayoutDefinition& GetLayout() const { return *m_pLayout; }
    lsnMapDefinition& GetMap() const { return *m_pMap; }
    lsnCodeDefinition& GetCode() const { return *m_pCode; }

private:
    sltLayoutDefinition* m_pLayout;
    lsnMapDefinition* m_pMap;
    lsnCodeDefinition* m_pCode;
};
