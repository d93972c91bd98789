#pragma once
// Base of live data objects whose properties are not declared in code: whatever one section
// of their XML file holds becomes properties of their own set, addressed by path like declared
// ones ("casting/type"). The set is made on first use, in the live pool.
#include "oxString.h"
#include "oxTypes.h"

class mpPropertyTree;
class oxXMLElement;

class clPropertySet
{
public:
    // How a property of the set reads as text.
    enum EText
    {
        EText_MISSING = 0,    // no set, or no node at the path
        EText_UNREADABLE = 1, // a node without a value, or one that does not convert to text
        EText_READ = 2,
    };

    clPropertySet() = default;
    virtual ~clPropertySet();
    clPropertySet(const clPropertySet&) = delete;
    clPropertySet& operator=(const clPropertySet&) = delete;

    // The set, created empty on the first call.
    mpPropertyTree* GetPropertySet();
    // The set, or null while none was needed.
    mpPropertyTree* FindPropertySet() const { return m_pPropertySet; }

    // The element at path below node read into the node of the same path in the set, creating
    // every property the element holds. An empty or null path is an Error on "LIVE"; a missing
    // element leaves the set as it was (possibly not made).
    void SerializeXML(const oxXMLElement* node, const char* path);

    // The text of the property at path (names compared without case); out is set only when
    // the answer is EText_READ. Never creates the set.
    EText GetPropertyText(const char* path, oxString& out) const;

private:
    mpPropertyTree* m_pPropertySet = nullptr;
};
