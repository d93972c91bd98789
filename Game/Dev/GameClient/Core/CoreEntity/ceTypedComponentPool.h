#pragma once
// The pool of one component class T: makes, lists (in creation order) and
// destroys its components. Which entity holds which is the pattern's business.
#include <algorithm>
#include <new>

#include "ceComponent.h"
#include "ceComponentPool.h"
#include "oxMem.h"
#include "oxVector.h"

template <class T>
class ceTypedComponentPool : public ceComponentPool
{
public:
    ceTypedComponentPool() = default;
    ~ceTypedComponentPool() override = default;

    ceComponent* GetComponent(s32 index) override { return m_vpComponents[(size_t)index]; }
    s32 GetComponentCount() const override { return (s32)m_vpComponents.size(); }

    ceComponent* CreateComponent(ceEntity* entity, ceEntityPrototype* prototype) override
    {
        void* block = oxMem::Allocate(sizeof(T), 1, 1, 1, s_File, 354);
        T* component = new (block) T();
        m_vpComponents.push_back(component);
        // Listed before Create: its OnCreate already sees it counted.
        component->Create(entity, prototype);
        NoteListed(component);
        return component;
    }

    void DestroyComponent(ceComponent* component) override
    {
        auto it = std::find(m_vpComponents.begin(), m_vpComponents.end(), component);
        if (it == m_vpComponents.end())
            return;
        m_vpComponents.erase(it);
        NoteUnlisted(component);
        component->Destroy();
        component->~ceComponent();
        oxMem::Free(component, 1, s_File, 376);
    }

private:
    static constexpr const char* s_File = "Game/Dev/GameClient/Core/CoreEntity/ceComponentPool";
    oxVector<T*> m_vpComponents;
};
