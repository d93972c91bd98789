/*
 * Keeps the declarations of one document in maps and sets that ignore letter case. The reader
 * fills them through GetOrAddElement and SetEntity, where a name met for the first time creates
 * its entry and a later SetEntity replaces the value. The lookups give null for an undeclared
 * name. Reset returns an object to its member defaults, so the reader can build the next
 * declaration in the same one.
 */
#include "oxXMLDTD.h"

void oxXMLDTDAttribute::Reset()
{
    m_strName.Clear();
    m_AllowedValues.clear();
    m_uType = oxEXMLDTDAttributeType_CDATA;
    m_uDefaultKind = oxEXMLDTDDefault_IMPLIED;
    m_strDefault.Clear();
}

void oxXMLDTDElement::Reset()
{
    m_uContentKind = oxEXMLDTDContent_ANY;
    m_Children.clear();
    m_Attributes.clear();
}

const oxXMLDTDChild* oxXMLDTDElement::FindChild(const char* name) const
{
    // The set orders children by name alone, so a key with just the name finds one of any
    // occurrence.
    oxXMLDTDChild key;
    key.m_strName = name;
    auto it = m_Children.find(key);
    return it == m_Children.end() ? nullptr : &*it;
}

const oxXMLDTDAttribute* oxXMLDTDElement::FindAttribute(const char* name) const
{
    auto it = m_Attributes.find(oxString(name));
    return it == m_Attributes.end() ? nullptr : &it->second;
}

const oxXMLDTDElement* oxXMLDTD::FindElement(const char* name) const
{
    auto it = m_Elements.find(oxString(name));
    return it == m_Elements.end() ? nullptr : &it->second;
}

oxXMLDTDElement* oxXMLDTD::FindElement(const char* name)
{
    auto it = m_Elements.find(oxString(name));
    return it == m_Elements.end() ? nullptr : &it->second;
}

const oxString* oxXMLDTD::FindEntity(const char* name) const
{
    auto it = m_Entities.find(oxString(name));
    return it == m_Entities.end() ? nullptr : &it->second;
}

oxXMLDTDElement& oxXMLDTD::GetOrAddElement(const char* name) { return m_Elements[oxString(name)]; }

void oxXMLDTD::SetEntity(const char* name, const char* value) { m_Entities[oxString(name)] = value; }

void oxXMLDTD::Clear()
{
    m_Elements.clear();
    m_Entities.clear();
}
