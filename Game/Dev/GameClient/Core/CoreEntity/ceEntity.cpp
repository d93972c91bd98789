/*
 * Ties an entity to its prototype and pattern and hands component work on to the pattern. Init
 * enters the entity in both and marks it created; Destroy marks it idle and takes it out again.
 * Component lookups, gathering and messages work only while IsValid holds, so they give nothing
 * before Init or after Destroy. Serialize saves the flags, then the component names, then the
 * component records in the same order, and on loading matches those names against the components
 * the entity already has.
 */
#include "ceEntity.h"

#include <algorithm>

#include "cbSave.h"
#include "ceComponent.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "mpIterator.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxStreamIO.h"

ceEntity::ceEntity() : m_iIndex(-1), m_uFlags(E_FLAG_IDLE), m_pPattern(nullptr), m_pPrototype(nullptr) {}

ceEntity::~ceEntity() = default;

bool ceEntity::Init(ceEntityPrototype* prototype)
{
    m_pPrototype = prototype;
    m_pPattern = prototype ? prototype->GetPattern() : nullptr;
    if (!m_pPattern)
        return false;
    m_pPattern->AddEntity(this);
    prototype->AddEntity(this);
    // The bits change only after both have taken the entity, so during a first Init IsValid is
    // still false while AddEntity runs, and GetComponent answers null.
    m_uFlags = (m_uFlags & ~E_FLAG_IDLE) | E_FLAG_CREATED;
    return true;
}

bool ceEntity::Destroy()
{
    // Marked idle first: while the pattern removes the entity, lookups through it already answer
    // null.
    m_uFlags = (m_uFlags & ~E_FLAG_CREATED) | E_FLAG_IDLE;
    if (m_pPrototype)
        m_pPrototype->RemoveEntity(this);
    // A negative index means the entity holds no slot in the pattern.
    if (m_pPattern && m_iIndex >= 0)
        m_pPattern->RemoveEntity(this);
    return true;
}

bool ceEntity::SetPrototype(ceEntityPrototype* prototype)
{
    ceEntityPrototype* old = m_pPrototype;
    // Replaced before ChangePrototype, so that the pattern finds the new prototype through
    // GetPrototype. The pattern is told even when the same prototype is set again; the prototypes'
    // entity lists change only when it differs.
    m_pPrototype = prototype;
    if (m_pPattern)
        m_pPattern->ChangePrototype(this);
    if (prototype != old)
    {
        if (old)
            old->RemoveEntity(this);
        if (prototype)
            prototype->AddEntity(this);
    }
    return true;
}

// The bit is set after the pattern has done its work, and Disable clears it before, so in both
// directions IsEnabled answers false while the pattern runs.
void ceEntity::Enable()
{
    if (m_pPattern)
        m_pPattern->EnableEntity(this);
    m_uFlags |= E_FLAG_ENABLED;
}

void ceEntity::Disable()
{
    m_uFlags &= ~E_FLAG_ENABLED;
    if (m_pPattern)
        m_pPattern->DisableEntity(this);
}

s32 ceEntity::GetScene() const { return m_pPattern ? m_pPattern->GetScene() : 0; }

cePrototypeSection* ceEntity::GetPrototypeSection(s32 kind, bool useDefault) const
{
    return m_pPrototype ? m_pPrototype->GetSection(kind, useDefault) : nullptr;
}

ceComponent* ceEntity::GetComponentExact(s32 typeId) const
{
    return (m_pPattern && IsValid()) ? m_pPattern->GetComponentExact(this, typeId) : nullptr;
}

ceComponent* ceEntity::GetComponentByName(const char* name) const
{
    return (m_pPattern && IsValid()) ? m_pPattern->GetComponentByName(this, oxFixedString(name)) : nullptr;
}

void ceEntity::GatherComponents(oxVector<ceComponent*>& list) const
{
    if (m_pPattern && IsValid())
        m_pPattern->GatherComponents(this, list);
}

void ceEntity::SendToComponents(s32 code, const cmeMessage& message)
{
    if (m_pPattern && IsValid())
        m_pPattern->SendToComponents(this, code, message);
}

void ceEntity::GetComponentIterators(oxVector<mpIterator>& iterators) const
{
    if (!m_pPattern || !IsValid())
        return;
    // Emptied only after the check above, so an invalid entity leaves the caller's list as it was.
    iterators.clear();
    oxVector<ceComponent*> components;
    m_pPattern->GatherComponents(this, components);
    iterators.resize(components.size());
    for (size_t i = 0; i < components.size(); ++i)
        components[i]->GetIterator(iterators[i]);
}

bool ceEntity::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, 0);
    if (save)
        save->RegisterObject(this);
    // On loading this overwrites the flags set by Init, and GatherComponents below tests them: an
    // entity saved as idle gathers no components.
    stream.SerializeU32(m_uFlags);
    oxVector<ceComponent*> components;
    GatherComponents(components);
    if (!stream.IsLoading())
    {
        u32 count = (u32)components.size();
        stream.SerializeU32(count);
        for (ceComponent* component : components)
        {
            oxFixedString name(component->GetTypeName());
            name.Serialize(stream);
        }
        bool result = true;
        // SerializeChunk stands to the left of &&, so the remaining components are still written
        // after one has failed.
        for (ceComponent* component : components)
            result = component->SerializeChunk(stream, save) && result;
        return result;
    }

    u32 count = 0;
    stream.SerializeU32(count);
    const u32 left = stream.GetBytesLeft();
    // Each saved name takes at least its 4-byte length.
    if (!tag.IsValid() || (left != 0xFFFFFFFFu && (u64)count * 4u > left))
    {
        OX_ERROR("CoreEntity", "ceEntity: %u saved components cannot fit in %u bytes", count, left);
        tag.Skip();
        return false;
    }
    oxVector<oxFixedString> names(count);
    for (oxFixedString& name : names)
    {
        if (!name.Serialize(stream))
        {
            OX_ERROR("CoreEntity", "ceEntity: a saved component name cannot be read");
            tag.Skip();
            return false;
        }
        // A record saved under the first name is loaded into the component that has the second.
        if (name == "SCCORESOURCE")
            name = "SCCORESOURCEAGENT";
    }
    const s32 version = save ? save->GetVersion() : 0;
    for (const oxFixedString& name : names)
    {
        // Each match is erased from components further down, so two components with the same type
        // name take their records in order, and what remains at the end had no record in the save.
        auto it = std::find_if(components.begin(), components.end(),
                               [&](ceComponent* c) { return name == c->GetTypeName(); });
        if (it != components.end())
        {
            // A component that fails leaves a damaged entity: the load stops at it.
            if (!(*it)->SerializeChunk(stream, save))
            {
                tag.Skip();
                return false;
            }
            components.erase(it);
            continue;
        }
        if (version > 21)
        {
            // From version 22 each component record is a chunk of its own, so an unknown one can
            // be passed over and the next name tried.
            cbSerializeTag skipped(stream, 0xFFFF);
            skipped.Skip();
            continue;
        }
        // Without a chunk around it, the unknown component's size is unknown: the rest
        // of this entity's components cannot be read; they count as absent from the save.
        OX_ERROR("CoreEntity", "ceEntity: saved component <%s> is not in the entity; its other components are not read",
                 name.c_str());
        tag.Skip();
        break;
    }
    // These components were not in the save. The enabled bit tested here is the loaded one.
    if ((m_uFlags & E_FLAG_ENABLED) && save)
        for (ceComponent* component : components)
            save->AddUnique(component);
    return true;
}
