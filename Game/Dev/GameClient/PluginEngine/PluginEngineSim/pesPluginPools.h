#pragma once
// The two families of the plug-in's pools. A component pool makes, lists and
// destroys the components of one class, allocated in the application's pool;
// a section pool makes the sections of one class while design files are read
// and keeps one section of defaults between Init and Exit.
#include <algorithm>
#include <new>

#include "ceComponent.h"
#include "ceComponentPool.h"
#include "cePrototypeSection.h"
#include "oxMem.h"
#include "oxVector.h"

template <class T>
class pesComponentPool : public ceComponentPool
{
public:
    // file: the source unit the allocations are booked to.
    pesComponentPool(const char* name, const char* file) : m_szFile(file) { SetName(name); }
    // Frees the list only: components still listed are not destroyed.
    ~pesComponentPool() override = default;

    ceComponent* GetComponent(s32 index) override { return m_vpComponents[(size_t)index]; }
    s32 GetComponentCount() const override { return (s32)m_vpComponents.size(); }
    const oxVector<T*>& GetComponents() const { return m_vpComponents; }

    ceComponent* CreateComponent(ceEntity* entity, ceEntityPrototype* prototype) override
    {
        void* block = oxMem::Allocate(sizeof(T), 1, k_uAllocator, k_iKind, m_szFile, __LINE__);
        if (!block)
            return nullptr;
        T* component = new (block) T();
        m_vpComponents.push_back(component);
        component->Create(entity, prototype);
        NoteListed(component);
        return component;
    }

    // A component this pool does not list is still destroyed and freed.
    void DestroyComponent(ceComponent* component) override
    {
        if (!component)
            return;
        auto it = std::find(m_vpComponents.begin(), m_vpComponents.end(), component);
        if (it != m_vpComponents.end())
        {
            m_vpComponents.erase(it);
            NoteUnlisted(component);
        }
        component->Destroy();
        component->~ceComponent();
        oxMem::Free(component, k_iKind, m_szFile, __LINE__);
    }

private:
    static constexpr u32 k_uAllocator = 1; // "_APPLI"
    static constexpr s32 k_iKind = 1;

    const char* m_szFile;
    oxVector<T*> m_vpComponents;
};

// Sections are deleted by their prototypes with delete, so they are made with new.
template <class T>
class pesSectionPool : public cePrototypeSectionPool
{
public:
    pesSectionPool(const char* name, const char* elementName)
    {
        SetName(name);
        SetElementName(elementName);
    }
    ~pesSectionPool() override { delete m_pDefaultSection; }

    bool Init() override
    {
        cePrototypeSectionPool::Init();
        delete m_pDefaultSection;
        m_pDefaultSection = new (std::nothrow) T();
        return true;
    }
    bool Exit() override
    {
        delete m_pDefaultSection;
        m_pDefaultSection = nullptr;
        cePrototypeSectionPool::Exit();
        return true;
    }
    cePrototypeSection* CreateSection() override { return new (std::nothrow) T(); }
    // Without a document the section keeps its defaults; its Create runs either way.
    cePrototypeSection* CreateSection(oxXML* document, oxXMLElement* element) override
    {
        T* section = new (std::nothrow) T();
        if (!section)
            return nullptr;
        if (document)
            section->ReadProperties(s_RootOf(document));
        section->Create(document, element);
        return section;
    }
    cePrototypeSection* GetDefaultSection() override { return m_pDefaultSection; }

private:
    T* m_pDefaultSection = nullptr;
};
