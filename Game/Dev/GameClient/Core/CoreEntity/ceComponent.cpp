/*
 * Takes a component from pool binding through creation, enabling and destruction, and writes its
 * save record. BindPool has to find a pool before Create, which asserts on it, and GetTypeName and
 * IsKindOf answer from that pool. Create, Destroy and SetEnabled keep the state bits in m_uFlags
 * and call the virtual hooks where a derived class does its own work. SerializeChunk puts the
 * flags and the derived class's Serialize into a layout chosen by the save version.
 */
#include "ceComponent.h"

#include "cbSave.h"
#include "ceComponentPool.h"
#include "ceSaveTag.h"
#include "cmNameRegistry.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"

MP_IMPLEMENT_PROPERTY_SET(ceComponent)
MP_IMPLEMENT_PROPERTY_ACCESSORS(ceComponent, GetIterator)

void ceComponent::s_FillPropertySet(mpPropertySet<ceComponent>&) {}

ceComponent::ceComponent() : m_pEntity(nullptr), m_pComponentPool(nullptr), m_uFlags(E_FLAG_IDLE) {}

ceComponent::~ceComponent() = default;

void ceComponent::OnPreEnable() {}
void ceComponent::PostLoad(cbSave*) {}
void ceComponent::OnPrototypeChanged(ceEntityPrototype*) {}
bool ceComponent::IsKeptOnPrototypeChange() const { return false; }
void ceComponent::OnMessage(s32, const cmeMessage&) {}
bool ceComponent::OnCreate(ceEntity*, ceEntityPrototype*) { return true; }
bool ceComponent::OnDestroy() { return true; }
void ceComponent::OnEnable(bool) {}
bool ceComponent::Serialize(oxStreamIO&, cbSave*) { return true; }

void ceComponent::BindPool(const char* name)
{
    cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance();
    m_pComponentPool = (registry && name) ? registry->Find(oxFixedString(name)) : nullptr;
    OX_ASSERT(m_pComponentPool, "CoreEntity", "Can't find pool <%s> (try with capital letters?)", name ? name : "");
}

bool ceComponent::Create(ceEntity* entity, ceEntityPrototype* prototype)
{
    OX_ASSERT(m_pComponentPool, "CoreEntity", "Component has no pool. Did you forget ceComponent::BindPool() ?");
    m_uFlags = (m_uFlags & ~E_FLAG_IDLE) | E_FLAG_CREATED;
    // Set before OnCreate, so the hook can already call GetEntity.
    m_pEntity = entity;
    return OnCreate(entity, prototype);
}

bool ceComponent::Destroy()
{
    // The hook runs while the created bit is still set. m_pEntity is kept afterwards.
    const bool result = OnDestroy();
    m_uFlags = (m_uFlags & ~E_FLAG_CREATED) | E_FLAG_IDLE;
    return result;
}

void ceComponent::SetEnabled(bool enable)
{
    if (enable)
        m_uFlags |= E_FLAG_ENABLED;
    else
        m_uFlags &= ~E_FLAG_ENABLED;
    OnEnable(enable);
}

const char* ceComponent::GetTypeName() const { return m_pComponentPool ? m_pComponentPool->GetName().c_str() : ""; }

bool ceComponent::IsKindOf(s32 typeId) const { return m_pComponentPool && m_pComponentPool->IsKindOf(typeId); }

bool ceComponent::SerializeChunk(oxStreamIO& stream, cbSave* save)
{
    // There are three layouts: below 17 two extra words come first, from 17 to 21 the flags follow
    // directly, and from 22 on a tag surrounds the record. Without a save the version counts as 0,
    // which takes the oldest layout.
    const s32 version = save ? save->GetVersion() : 0;
    if (version < 17)
    {
        // Two words older saves kept there, unused.
        u32 unused[2] = {0, 0};
        stream.Serialize(unused, 4, 2);
    }
    auto body = [&]() {
        if (save)
        {
            // Any component, or one of its pool's type id.
            const s32 typeId = m_pComponentPool ? m_pComponentPool->GetTypeId() : -1;
            // A component without a pool, or whose type id is not positive, is registered under 0.
            save->RegisterObject(this, ceSaveTag::E_COMPONENT, typeId > 0 ? (u32)typeId : 0u);
        }
        stream.SerializeU32(m_uFlags);
        return Serialize(stream, save);
    };
    if (version > 21)
    {
        cbSerializeTag tag(stream, 0);
        return body();
    }
    return body();
}
