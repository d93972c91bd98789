#pragma once
// One node of a bloc program as read from a scene or mission file: its type, its parameters
// (the class property set) and its ordered, owned children. A definition never runs; the
// runtime blocs are made from it. The XML form: properties are child elements named by their
// paths, child blocs are the child elements named exactly "bloc", each with a "type" element.
#include "clSimpleton.h"
#include "lenEBlocType.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
class oxXMLElement;

class lenBlocDefinition : public clSimpleton
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition)

public:
    explicit lenBlocDefinition(lenEBlocType type = lenEBlocType_UNDEFINED);
    ~lenBlocDefinition() override;
    lenBlocDefinition(const lenBlocDefinition&) = delete;
    lenBlocDefinition& operator=(const lenBlocDefinition&) = delete;

    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Reading: the properties, then the "bloc" children in document order (a bad child is
    // reported and skipped, never failing this one). Writing: the properties, then one "bloc"
    // element per child in place of the element's old ones. True.
    virtual bool SerializeXML(oxXMLElement* element, bool write);
    // For a category type: whether this type lies strictly inside its range; else equality.
    virtual bool IsKindOf(lenEBlocType type) const;
    virtual bool HasDynProperties() const { return false; }

    // A new definition of the class made for the type, or null (reported) when the type has
    // none. The element is handed on only to the traffic factory.
    static lenBlocDefinition* s_Create(lenEBlocType type, const oxXMLElement* element);
    // Steps the definition down from whatever stage it is in and deletes it; null is ignored.
    static void s_Destroy(lenBlocDefinition* definition);
    // The category test on a bare type value.
    static bool s_IsKindOf(s32 type, lenEBlocType asked);

    void ClearChildren();
    void AddChild(lenBlocDefinition* child);

    lenEBlocType GetType() const { return m_eType; }
    const oxString& GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    u32 GetChildCount() const { return (u32)m_vpChildren.size(); }
    lenBlocDefinition* GetChild(u32 index) const { return index < m_vpChildren.size() ? m_vpChildren[index] : nullptr; }
    // The type's value name ("SERIAL"), or its decimal form when it has none.
    oxString TypeName() const;

protected:
    oxVector<lenBlocDefinition*> m_vpChildren;
    lenEBlocType m_eType;
    oxString m_strName;
};

// The SERIAL bloc: its children run one after another.
class lenBlocDefinition_Serial : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Serial)

public:
    lenBlocDefinition_Serial();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
};

// The SWITCH bloc: one child at a time, the first one chosen by "case".
class lenBlocDefinition_Switch : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Switch)

public:
    lenBlocDefinition_Switch();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    u32 GetCase() const { return m_uCase; }
    void SetCase(u32 value) { m_uCase = value; }

private:
    u32 m_uCase = 0;
};
