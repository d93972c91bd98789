#pragma once
// One relation between a city object's context and a piece of live content (a running scene, a
// decoration actor, traffic). The context links it into its chain, the controller that made it
// lists it and deletes it; whichever side starts a removal clears its own pointer first, so the
// binding is deleted exactly once.
class lsnCoContext;
class lsnContextController;

class lsnBinding
{
public:
    lsnBinding() = default;
    lsnBinding(const lsnBinding&) = delete;
    lsnBinding& operator=(const lsnBinding&) = delete;
    // Derived bindings release the content they hold.
    virtual ~lsnBinding() = default;
    // Does nothing in the base.
    virtual void Hook() {}
    virtual bool IsAlwaysVisible() const { return m_bAlwaysVisible; }
    virtual void SetAlwaysVisible(bool visible) { m_bAlwaysVisible = visible; }
    virtual void SetActivated(bool activated) { m_bActivated = activated; }
    virtual bool IsActivated() const { return m_bActivated; }
    // Called by the context when it unlinks the binding; does nothing in the base.
    virtual void OnUnbind() {}

    lsnCoContext* GetContext() const { return m_pContext; }

    // The context whose chain holds the binding; null when unlinked.
    lsnCoContext* m_pContext = nullptr;
    // The owner; null once the controller has let go.
    lsnContextController* m_pController = nullptr;
    // The next binding of the context's chain; null at its end and when unlinked.
    lsnBinding* m_pNextBinding = nullptr;

private:
    bool m_bActivated = false;
    bool m_bAlwaysVisible = false;
};
