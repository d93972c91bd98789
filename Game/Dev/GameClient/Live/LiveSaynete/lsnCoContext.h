#pragma once
// The context component of a city object (LSNCOCONTEXT, component type 15): the head of the
// chain of the object's bindings, newest first, and the in-range flag the context scans set. It
// keeps nothing in saves; destroying it removes all its bindings first.
#include "ceComponent.h"

class lsnBinding;
class lsnContextController;

class lsnCoContext : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 15, // LSNCOCONTEXT
    };
    static constexpr const char* s_szTypeName = "LSNCOCONTEXT";

    lsnCoContext();
    ~lsnCoContext() override;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // RemoveAllBindings, then true.
    bool OnDestroy() override;
    void OnEnable(bool enable) override;
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // Links the binding at the head of the chain (nothing for null); a binding still linked
    // elsewhere is reported ("Corruption!") and linked all the same.
    void AddBinding(lsnBinding* binding);
    // Unlinks a binding of the chain, calls its OnUnbind, clears its links and, when a
    // controller still holds it, hands it to that controller's RemoveBinding. Nothing for a
    // binding not in the chain.
    void RemoveBinding(lsnBinding* binding);
    // RemoveBinding on the first binding until the chain is empty.
    void RemoveAllBindings();
    // The named controller's bindings removed through it; the others stay linked in order.
    void RemoveBindingsOf(lsnContextController* controller);
    // A binding of the chain that has a controller: that controller's UpdateBinding.
    void UpdateBinding(lsnBinding* binding);
    // UpdateBinding on each binding (the next one taken first: the call may delete it).
    void UpdateAllBindings();
    // Each binding not activated: its controller's ActivateBinding.
    void ActivateBindings();
    bool HasAlwaysVisibleBinding() const;
    bool HasBinding(const lsnBinding* binding) const;

    lsnBinding* GetFirstBinding() const { return m_pFirstBinding; }
    void SetInRange(bool inRange) { m_bInRange = inRange; }
    bool IsInRange() const { return m_bInRange; }
    // The number the context took when it was made, one more than the one before: the order of
    // the context manager's sets, the same in every run of one city.
    u64 GetSequence() const { return m_uSequence; }

private:
    static inline u64 ms_uNextSequence = 0;
    u64 m_uSequence = 0;
    lsnBinding* m_pFirstBinding = nullptr;
    bool m_bInRange = false;
};
