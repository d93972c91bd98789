#pragma once
// An entity: a slot in its pattern's component tables, built from a prototype.
// It owns nothing; its components live in their pools.
#include "oxTypes.h"
#include "oxVector.h"

class ceComponent;
class ceEntityPattern;
class ceEntityPrototype;
class cePrototypeSection;
class cmeMessage;
class cbSave;
class mpIterator;
class oxStreamIO;

class ceEntity
{
public:
    enum : u32
    {
        E_FLAG_IDLE = 0x1,
        E_FLAG_CREATED = 0x2,
        E_FLAG_ENABLED = 0x10,
        E_FLAG_DESTROYED = 0x100,
    };

    ceEntity();
    ~ceEntity();
    ceEntity(const ceEntity&) = delete;
    ceEntity& operator=(const ceEntity&) = delete;

    // False (nothing changed) when the prototype has no pattern.
    bool Init(ceEntityPrototype* prototype);
    // Components destroyed through the pattern, slot freed; managers are not told.
    bool Destroy();
    bool SetPrototype(ceEntityPrototype* prototype);
    void Enable();
    void Disable();

    bool IsValid() const { return !(m_uFlags & E_FLAG_IDLE) && (m_uFlags & (E_FLAG_CREATED | E_FLAG_ENABLED)); }
    bool IsEnabled() const { return (m_uFlags & E_FLAG_ENABLED) != 0; }
    bool IsFlagged() const { return (m_uFlags & E_FLAG_DESTROYED) != 0; }
    void SetFlagged() { m_uFlags |= E_FLAG_DESTROYED; }
    u32 GetFlags() const { return m_uFlags; }

    s32 GetIndex() const { return m_iIndex; }
    void SetIndex(s32 index) { m_iIndex = index; }
    ceEntityPattern* GetPattern() const { return m_pPattern; }
    void SetPattern(ceEntityPattern* pattern) { m_pPattern = pattern; }
    ceEntityPrototype* GetPrototype() const { return m_pPrototype; }
    s32 GetScene() const;
    cePrototypeSection* GetPrototypeSection(s32 kind, bool useDefault) const;

    ceComponent* GetComponentExact(s32 typeId) const;
    // Of that kind (own id or an ancestor's); on the hot path of every manager.
    inline ceComponent* GetComponent(s32 typeId) const;
    ceComponent* GetComponentByName(const char* name) const;
    // Non-null components in pattern order, appended.
    void GatherComponents(oxVector<ceComponent*>& list) const;

    // Calls OnMessage (code, message) on each component in order; nothing for an invalid entity.
    void SendToComponents(s32 code, const cmeMessage& message);
    // Empties the list, then one property iterator per component in pattern order (each its
    // component's GetIterator); nothing for an invalid entity.
    void GetComponentIterators(oxVector<mpIterator>& iterators) const;

    bool Serialize(oxStreamIO& stream, cbSave* save);

private:
    s32 m_iIndex;
    u32 m_uFlags;
    ceEntityPattern* m_pPattern;
    ceEntityPrototype* m_pPrototype;
};

#include "ceEntityPattern.h"

inline ceComponent* ceEntity::GetComponent(s32 typeId) const
{
    return (m_pPattern && IsValid()) ? m_pPattern->FindComponent(m_iIndex, typeId) : nullptr;
}
