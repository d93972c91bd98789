#pragma once
// The code section of a saynete file: the root bloc (type DEFINITION) of the scene's program,
// read from and written to the document's "code" element.
#include "lenBlocDefinition.h"
#include "mpPropertySet.h"

class mpIterator;
class mpProperty;
class oxXMLElement;

class lsnCodeDefinition : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lsnCodeDefinition)

public:
    lsnCodeDefinition();
    ~lsnCodeDefinition() override;

    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    // node is the document. Writing: node's "code" child (found without case) is replaced by a
    // new one holding the bloc tree; true. Reading: the bloc tree of that child; without one an
    // Error, an empty program and false.
    bool SerializeXML(oxXMLElement* node, bool write) override;
};
