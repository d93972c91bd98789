#pragma once
// Base of the prototype sections (one kind of data of an entity prototype) and
// of their pools, registered by name in the section-pool registry.
#include "oxFixedString.h"
#include "oxTypes.h"

class cePrototypeSectionPool;
class mpBaseVariable;
class mpIterator;
class mpRootedPropertySet;
template <class Class>
class mpPropertySet;
class ceEntityPrototype;
class oxStreamIO;
class oxXML;
class oxXMLElement;

class cePrototypeSection
{
public:
    cePrototypeSection();
    virtual ~cePrototypeSection();
    cePrototypeSection(const cePrototypeSection&) = delete;
    cePrototypeSection& operator=(const cePrototypeSection&) = delete;

    // Over the section class's property set, bound to this section.
    virtual void GetIterator(mpIterator& out);
    // The variable at the path, bound to this section; null when the class has none.
    virtual mpBaseVariable* GetProperty(const char* path);
    virtual bool Create(oxXML* document, oxXMLElement* element);
    // Right before the prototype deletes the section.
    virtual bool Destroy();
    virtual bool Serialize(oxStreamIO& stream);

    // Reads the section's properties from a design file (paths begin with the
    // section's element name, so the root element is given).
    bool ReadProperties(oxXMLElement* root);

    // Exact-case lookup in the section-pool registry; reported when absent.
    void BindPool(const char* name);
    cePrototypeSectionPool* GetPool() const { return m_pSectionPool; }
    ceEntityPrototype* GetPrototype() const { return m_pPrototype; }
    void SetPrototype(ceEntityPrototype* prototype) { m_pPrototype = prototype; }

    // The root-only set every section class's set derives from.
    static mpPropertySet<cePrototypeSection>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<cePrototypeSection>& set);
    static mpPropertySet<cePrototypeSection>* ms_pPropertySet;

protected:
    static void s_MakeIterator(mpRootedPropertySet* set, void* instance, mpIterator& out);
    static mpBaseVariable* s_FindProperty(mpRootedPropertySet* set, void* instance, const char* path);

private:
    cePrototypeSectionPool* m_pSectionPool;
    ceEntityPrototype* m_pPrototype;
};

// In the body of a section class with properties of its own.
#define CE_DECLARE_SECTION_PROPERTIES(Class)                  \
public:                                                       \
    void GetIterator(mpIterator& out) override;               \
    mpBaseVariable* GetProperty(const char* path) override;   \
    static mpPropertySet<Class>* s_GetPropertySet();          \
    static void s_CreatePropertySet();                        \
    static void s_FillPropertySet(mpPropertySet<Class>& set); \
    static mpPropertySet<Class>* ms_pPropertySet;

// In its source, after including mpPropertyManager.h.
#define CE_IMPLEMENT_SECTION_PROPERTIES(Class, Base)                                            \
    MP_IMPLEMENT_DERIVED_PROPERTY_SET(Class, Base)                                              \
    void Class::GetIterator(mpIterator& out) { s_MakeIterator(s_GetPropertySet(), this, out); } \
    mpBaseVariable* Class::GetProperty(const char* path) { return s_FindProperty(s_GetPropertySet(), this, path); }

class cePrototypeSectionPool
{
public:
    cePrototypeSectionPool();
    virtual ~cePrototypeSectionPool();
    cePrototypeSectionPool(const cePrototypeSectionPool&) = delete;
    cePrototypeSectionPool& operator=(const cePrototypeSectionPool&) = delete;

    virtual bool Init();
    virtual bool Exit();
    virtual bool Register();
    virtual bool Unregister();
    virtual cePrototypeSection* CreateSection() = 0;
    virtual cePrototypeSection* CreateSection(oxXML* document, oxXMLElement* element) = 0;
    virtual cePrototypeSection* GetDefaultSection() { return nullptr; }

    // The element holding a design file's sections.
    static oxXMLElement* s_RootOf(oxXML* document);

    void SetName(const char* name) { m_Name = name; }
    void SetTypeId(s32 typeId) { m_iTypeId = typeId; }
    void SetElementName(const char* name) { m_ElementName = name; }
    const oxFixedString& GetName() const { return m_Name; }
    s32 GetTypeId() const { return m_iTypeId; }
    const oxFixedString& GetElementName() const { return m_ElementName; }

protected:
    oxFixedString m_Name;
    s32 m_iTypeId;
    oxFixedString m_ElementName;
};

// The pool of section class T, with a default section built at Init.
template <class T>
class ceTypedPrototypeSectionPool : public cePrototypeSectionPool
{
public:
    ~ceTypedPrototypeSectionPool() override { delete m_pDefaultSection; }

    bool Init() override
    {
        Register();
        delete m_pDefaultSection;
        m_pDefaultSection = new T();
        return true;
    }
    bool Exit() override
    {
        delete m_pDefaultSection;
        m_pDefaultSection = nullptr;
        Unregister();
        return true;
    }
    cePrototypeSection* CreateSection() override { return new T(); }
    cePrototypeSection* CreateSection(oxXML* document, oxXMLElement* element) override
    {
        T* section = new T();
        if (document)
            section->ReadProperties(s_RootOf(document));
        section->Create(document, element);
        return section;
    }
    cePrototypeSection* GetDefaultSection() override { return m_pDefaultSection; }

private:
    T* m_pDefaultSection = nullptr;
};
