#pragma once
// Document type declarations of one XML document, filled by the reader from its
// "<!DOCTYPE" section. Nothing validates the tree against them and entities are
// not expanded; the store only keeps what was declared.
#include <map>
#include <set>

#include "oxString.h"

struct oxXMLDTDLessNoCase
{
    bool operator()(const oxString& a, const oxString& b) const { return a.LessNoCase(b); }
};

enum oxEXMLDTDContent : u8
{
    oxEXMLDTDContent_ANY = 0,
    oxEXMLDTDContent_EMPTY = 1,
    oxEXMLDTDContent_TEXT = 2,          // (#PCDATA)
    oxEXMLDTDContent_SEQUENCE = 4,      // a sequence of children
    oxEXMLDTDContent_MIXED_SEQUENCE = 6 // a sequence holding a choice with #PCDATA
};

enum oxEXMLDTDOccurrence : u8
{
    oxEXMLDTDOccurrence_ONCE = 0,
    oxEXMLDTDOccurrence_OPTIONAL = 1,    // ?
    oxEXMLDTDOccurrence_ONE_OR_MORE = 2, // +
    oxEXMLDTDOccurrence_ANY = 3,         // *
};

enum oxEXMLDTDAttributeType : u8
{
    oxEXMLDTDAttributeType_CDATA = 0,
    oxEXMLDTDAttributeType_NONE = 1,
};

enum oxEXMLDTDDefault : u8
{
    oxEXMLDTDDefault_REQUIRED = 0,
    oxEXMLDTDDefault_IMPLIED = 1,
    oxEXMLDTDDefault_FIXED = 2,
    oxEXMLDTDDefault_VALUE = 3,
};

struct oxXMLDTDChild
{
    oxString m_strName;
    u8 m_uOccurrence = oxEXMLDTDOccurrence_ONCE;
};

struct oxXMLDTDChildLess
{
    bool operator()(const oxXMLDTDChild& a, const oxXMLDTDChild& b) const
    {
        return a.m_strName.LessNoCase(b.m_strName);
    }
};

struct oxXMLDTDAttribute
{
    oxString m_strName;
    std::set<oxString, oxXMLDTDLessNoCase> m_AllowedValues;
    u8 m_uType = oxEXMLDTDAttributeType_CDATA;
    u8 m_uDefaultKind = oxEXMLDTDDefault_IMPLIED;
    oxString m_strDefault;

    void Reset();
};

struct oxXMLDTDElement
{
    u8 m_uContentKind = oxEXMLDTDContent_ANY;
    std::set<oxXMLDTDChild, oxXMLDTDChildLess> m_Children;
    std::map<oxString, oxXMLDTDAttribute, oxXMLDTDLessNoCase> m_Attributes;

    void Reset();
    const oxXMLDTDChild* FindChild(const char* name) const;
    const oxXMLDTDAttribute* FindAttribute(const char* name) const;
};

class oxXMLDTD
{
public:
    typedef std::map<oxString, oxXMLDTDElement, oxXMLDTDLessNoCase> ElementMap;
    typedef std::map<oxString, oxString, oxXMLDTDLessNoCase> EntityMap;

    // Names are matched without case.
    const oxXMLDTDElement* FindElement(const char* name) const;
    const oxString* FindEntity(const char* name) const;
    const ElementMap& GetElements() const { return m_Elements; }
    const EntityMap& GetEntities() const { return m_Entities; }

    // Reader side.
    oxXMLDTDElement& GetOrAddElement(const char* name);
    oxXMLDTDElement* FindElement(const char* name);
    void SetEntity(const char* name, const char* value);
    void Clear();

private:
    ElementMap m_Elements;
    EntityMap m_Entities;
};
