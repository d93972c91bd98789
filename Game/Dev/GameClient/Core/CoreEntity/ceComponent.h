#pragma once
// Base of every component. A component belongs to one entity and lives in the
// pool of its class; the pool is found by name when the component is built.
#include "oxTypes.h"

class ceEntity;
class ceEntityPrototype;
class ceComponentPool;
class cmeMessage;
class cbSave;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class oxStreamIO;

class ceComponent
{
public:
    enum : u32
    {
        E_FLAG_IDLE = 0x1,
        E_FLAG_CREATED = 0x2,
        E_FLAG_ENABLED = 0x10,
    };

    ceComponent();
    // Over the class property set of the component's class, bound to this component (the
    // base's set is a root without variables); the iterator is also the answer.
    virtual mpIterator& GetIterator(mpIterator& out);
    // The node at that path of the class property set, its variable bound to this component;
    // null when the path does not exist.
    virtual mpProperty* GetProperty(const char* path);
    virtual ~ceComponent();
    ceComponent(const ceComponent&) = delete;
    ceComponent& operator=(const ceComponent&) = delete;

    // Hooks, in their call order over a component's life; the base does nothing.
    virtual void OnPreEnable();
    virtual void PostLoad(cbSave* save);
    virtual void OnPrototypeChanged(ceEntityPrototype* prototype);
    virtual bool IsKeptOnPrototypeChange() const;
    // A message handed to the entity's components; code is the messenger's domain.
    virtual void OnMessage(s32 code, const cmeMessage& message);
    virtual bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype);
    virtual bool OnDestroy();
    virtual void OnEnable(bool enable);
    // The component's own data in a save.
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);

    // Finds the pool registered under name (exact case); null when absent.
    void BindPool(const char* name);
    // Called by the pool right after it made the component.
    bool Create(ceEntity* entity, ceEntityPrototype* prototype);
    // OnDestroy, then idle whatever it answered.
    bool Destroy();
    // The enabled bit is set before OnEnable runs.
    void SetEnabled(bool enable);

    bool IsEnabled() const { return (m_uFlags & E_FLAG_ENABLED) != 0; }
    bool TestFlags(u32 mask) const { return (m_uFlags & mask) != 0; }
    u32 GetFlags() const { return m_uFlags; }
    ceEntity* GetEntity() const { return m_pEntity; }
    ceComponentPool* GetPool() const { return m_pComponentPool; }
    // The pool's registered name; empty without a pool.
    const char* GetTypeName() const;
    // False without a pool.
    bool IsKindOf(s32 typeId) const;

    // Save record around Serialize, whose layout depends on the save version.
    bool SerializeChunk(oxStreamIO& stream, cbSave* save);

    // The class property set of every component: a root with no variables.
    static mpPropertySet<ceComponent>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<ceComponent>& set);
    static mpPropertySet<ceComponent>* ms_pPropertySet;

private:
    // The flags last: a derived class whose first field is four bytes long places it in
    // the four bytes after them, which would otherwise be padding.
    ceEntity* m_pEntity;
    ceComponentPool* m_pComponentPool;
    u32 m_uFlags;
};
