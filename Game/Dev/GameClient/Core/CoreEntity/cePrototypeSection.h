#pragma once
// Base of the prototype sections (one kind of data of an entity prototype) and
// of their pools, registered by name in the section-pool registry.
#include "oxFixedString.h"
#include "oxTypes.h"

class cePrototypeSectionPool;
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

    virtual bool Create(oxXML* document, oxXMLElement* element);
    // Right before the prototype deletes the section.
    virtual bool Destroy();
    virtual bool Serialize(oxStreamIO& stream);

    // Exact-case lookup in the section-pool registry; reported when absent.
    void BindPool(const char* name);
    cePrototypeSectionPool* GetPool() const { return m_pSectionPool; }
    ceEntityPrototype* GetPrototype() const { return m_pPrototype; }
    void SetPrototype(ceEntityPrototype* prototype) { m_pPrototype = prototype; }

private:
    cePrototypeSectionPool* m_pSectionPool;
    ceEntityPrototype* m_pPrototype;
};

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
        section->Create(document, element);
        return section;
    }
    cePrototypeSection* GetDefaultSection() override { return m_pDefaultSection; }

private:
    T* m_pDefaultSection = nullptr;
};
