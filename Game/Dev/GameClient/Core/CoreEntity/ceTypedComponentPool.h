#pragma once
// The pool of one component class T: makes, lists (in creation order) and
// destroys its components. Which entity holds which is the pattern's business.
#include <algorithm>
#include <cstdint>
#include <cstring>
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
        T* component = new (s_Allocate()) T();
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
        s_Free(component);
    }

private:
    static constexpr const char* s_File = "Game/Dev/GameClient/Core/CoreEntity/ceComponentPool";
    // The allocator's blocks start on 16 bytes. A class that asks for more (one whose moves
    // read its first cache lines) gets a block larger by its alignment, starts at the first
    // such bound past the block's first 8 bytes, and keeps the block's start in the 8 bytes
    // before it.
    static constexpr bool s_bOverAligned = alignof(T) > 16;
    static void* s_Allocate()
    {
        if constexpr (!s_bOverAligned)
            return oxMem::Allocate(sizeof(T), 1, 1, 1, s_File, 354);
        char* block = static_cast<char*>(oxMem::Allocate(sizeof(T) + alignof(T), 1, 1, 1, s_File, 354));
        if (!block)
            return nullptr;
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block) + sizeof(char*);
        char* object = block + (((start + alignof(T) - 1) & ~(std::uintptr_t)(alignof(T) - 1)) -
                                reinterpret_cast<std::uintptr_t>(block));
        std::memcpy(object - sizeof(char*), &block, sizeof(char*));
        return object;
    }
    static void s_Free(ceComponent* component)
    {
        if constexpr (!s_bOverAligned)
            return oxMem::Free(component, 1, s_File, 376);
        char* block = nullptr;
        std::memcpy(&block, reinterpret_cast<char*>(component) - sizeof(char*), sizeof(char*));
        oxMem::Free(block, 1, s_File, 376);
    }
    oxVector<T*> m_vpComponents;
};
