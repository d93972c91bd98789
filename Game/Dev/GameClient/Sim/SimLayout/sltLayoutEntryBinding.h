#pragma once
// Bindings: each ties one layout entry to the entity on which its layout is
// instantiated and answers where the entry stands in the world, through the
// chain of parent bindings and the entry's positioning rules. The factory
// makes and recycles them; an instance keeps one entity's bindings in order.
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "mmTransform.h"
#include "oxVector.h"
#include "sltLayoutTypes.h"

class ceEntity;
class sltLayoutEntry;

class sltLayoutEntryBinding
{
public:
    sltLayoutEntryBinding() = default;
    sltLayoutEntryBinding(const sltLayoutEntryBinding&) = delete;
    sltLayoutEntryBinding& operator=(const sltLayoutEntryBinding&) = delete;

    virtual ~sltLayoutEntryBinding() = default;
    // Attaches the entry; whether its placement on the entity is valid (true
    // without an entity).
    virtual bool Bind(ceEntity* entity, sltLayoutEntry* entry);
    // The world transform of the entry on the entity. valid (may be null) is
    // written only where the placement was computed; extra is applied first, in
    // the entry's frame; at stop the chain ends (in that binding's frame) and
    // the ground is not looked for.
    virtual mmTransform GetPRS(ceEntity* entity, bool* valid, const mmTransform* extra,
                               const sltLayoutEntryBinding* stop, s32 query) const;
    virtual sltLayoutEntryBinding* GetParentBinding() const { return nullptr; }
    virtual bool IsType(sltELayoutEntryBindingType type) const { return type == sltELayoutEntryBindingType_BASE; }
    // Ground height and upright rules, in place; local only for a binding without parent.
    virtual void ApplyPositioning(mmTransform& world, ceEntity* entity, const mmTransform* local,
                                  const sltLayoutEntryBinding* stop) const;
    virtual void GetBindingType(sltELayoutEntryBindingType& out) const { out = sltELayoutEntryBindingType_BASE; }
    // The distance of the entry to its layout's outline; false (out untouched) when the entry
    // reports none.
    virtual bool GetOutlineDistance(ceEntity* entity, f32& out) const;

    sltELayoutEntryBindingType GetBindingType() const
    {
        sltELayoutEntryBindingType type;
        GetBindingType(type);
        return type;
    }
    sltLayoutEntry* GetEntry() const { return m_pEntry; }
    uintptr_t GetCloneIndex() const { return m_CloneIndex; }
    void SetCloneIndex(uintptr_t index) { m_CloneIndex = index; }
    const boost::shared_ptr<void>& GetSharedData() const { return m_SharedData; }
    void SetSharedData(const boost::shared_ptr<void>& data) { m_SharedData = data; }
    s32 GetFactoryIndex() const { return m_iFactoryIndex; }
    // The display's word for this entry: a small state code of its decoration or the address
    // of the decoration's display object (0 on a new or recycled binding).
    uintptr_t GetDecorationWord() const { return m_uDecorationWord; }
    void SetDecorationWord(uintptr_t word) { m_uDecorationWord = word; }
    void SetFactoryIndex(s32 index) { m_iFactoryIndex = index; }

    // From the binding upwards, the first SECTION binding; null when none.
    static sltLayoutEntryBinding* FindSectionBinding(sltLayoutEntryBinding* binding);
    // The point projected on the surfaces of the entity's company owner; false
    // when a link of that chain is missing or nothing is hit.
    static bool GetSurfaceHeight(P3f& out, const P3f& point, ceEntity* entity);

protected:
    // The entry's transform (identity at stop) composed with extra; the null
    // entry assertion on the way.
    mmTransform LocalTransform(const mmTransform* extra, const sltLayoutEntryBinding* stop, bool atStopToo) const;
    // The entity frame version (the base version without entry checks).
    mmTransform PlaceOnEntity(ceEntity* entity, bool* valid, const mmTransform& local,
                              const sltLayoutEntryBinding* stop, s32 query) const;

    // Scratch: a clone's position while cloning; editors keep an object here.
    uintptr_t m_CloneIndex = 0;
    boost::shared_ptr<void> m_SharedData;
    s32 m_iFactoryIndex = -1;
    sltLayoutEntry* m_pEntry = nullptr;
    uintptr_t m_uDecorationWord = 0;

    friend class sltLayoutFactory;
};

class sltLayoutEntryBindingSubLayout : public sltLayoutEntryBinding
{
public:
    mmTransform GetPRS(ceEntity* entity, bool* valid, const mmTransform* extra, const sltLayoutEntryBinding* stop,
                       s32 query) const override;
    // Element ParentIndex of ParentBindings; null past the end or without vector.
    sltLayoutEntryBinding* GetParentBinding() const override;
    bool IsType(sltELayoutEntryBindingType type) const override { return type == sltELayoutEntryBindingType_SUBLAYOUT; }
    void GetBindingType(sltELayoutEntryBindingType& out) const override { out = sltELayoutEntryBindingType_SUBLAYOUT; }

    void SetParent(oxVector<sltLayoutEntryBinding*>* bindings, u32 index)
    {
        m_pParentBindings = bindings;
        m_uParentIndex = index;
    }
    oxVector<sltLayoutEntryBinding*>* GetParentVector() const { return m_pParentBindings; }
    u32* GetParentIndex() { return &m_uParentIndex; }
    u32 GetParentIndexValue() const { return m_uParentIndex; }

private:
    oxVector<sltLayoutEntryBinding*>* m_pParentBindings = nullptr;
    u32 m_uParentIndex = 0xFFFFFFFFu;

    friend class sltLayoutFactory;
};

class sltLayoutEntryBindingSection : public sltLayoutEntryBinding
{
public:
    // On the entity's transport line, at the distance along it that the
    // entry's local x gives.
    mmTransform GetPRS(ceEntity* entity, bool* valid, const mmTransform* extra, const sltLayoutEntryBinding* stop,
                       s32 query) const override;
    bool IsType(sltELayoutEntryBindingType type) const override { return type == sltELayoutEntryBindingType_SECTION; }
    void GetBindingType(sltELayoutEntryBindingType& out) const override { out = sltELayoutEntryBindingType_SECTION; }

    s32 GetSectionIndex() const { return m_iSectionIndex; }
    void SetSectionIndex(s32 index) { m_iSectionIndex = index; }

private:
    s32 m_iSectionIndex = -1;

    friend class sltLayoutFactory;
};

class sltLayoutEntryBindingLink : public sltLayoutEntryBinding
{
public:
    sltLayoutEntryBinding* GetParentBinding() const override { return m_pLinkedBinding; }
    bool IsType(sltELayoutEntryBindingType type) const override { return type == sltELayoutEntryBindingType_LINK; }
    void GetBindingType(sltELayoutEntryBindingType& out) const override { out = sltELayoutEntryBindingType_LINK; }

    void SetLinkedBinding(sltLayoutEntryBinding* binding) { m_pLinkedBinding = binding; }

private:
    sltLayoutEntryBinding* m_pLinkedBinding = nullptr;

    friend class sltLayoutFactory;
};
