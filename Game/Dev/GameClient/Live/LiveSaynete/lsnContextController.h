#pragma once
// The owner of a family of bindings: it makes them (TryBind), keeps each in its free or its
// always-visible list, removes the ones queued during a frame at the frame's end (last queued
// first) and deletes them. The context manager's controllers derive it.
#include <vector>

#include "cglTimeDesc.h"
#include "clSimpleton.h"

class lsnBinding;
class lsnCoContext;
class mpBasePropertySet;

class lsnContextController : public clSimpleton
{
public:
    // Room each list is made with.
    static constexpr u32 s_uListRoom = 16;

    lsnContextController() = default;
    // Any binding still held is removed (from its context too), then the lists go.
    ~lsnContextController() override;
    lsnContextController(const lsnContextController&) = delete;
    lsnContextController& operator=(const lsnContextController&) = delete;

    // The step, then the three lists, each with room for 16.
    bool Init() override;
    bool Start() override;
    bool Shutdown() override;
    // RemoveAllBindings and the lists dropped (when they exist), then the step.
    bool Destroy() override;
    // The queued removals done, from the last queued to the first.
    virtual void FrameUpdate(const cglTimeDesc& time);
    // Keeps an always-visible binding, removes any other; a null binding is reported.
    virtual void UpdateBinding(lsnBinding* binding);
    // Every free binding let go (controller cleared), then unlinked and deleted; the
    // always-visible ones stay.
    virtual void DropFreeBindings();
    // Activated, owned, listed (always-visible or free) and, with a context, linked at the head
    // of its chain.
    virtual void AddBinding(lsnCoContext* context, lsnBinding* binding);
    // Makes the bindings of the context's object; false in the base.
    virtual bool TryBind(lsnCoContext* context, bool force);
    // Marks a binding activated.
    virtual void ActivateBinding(lsnBinding* binding);
    virtual void RegisterSettings(mpBasePropertySet* settings);
    virtual void UnregisterSettings(mpBasePropertySet* settings);
    // The controller's pointer cleared first, unlinked from its context, taken out of its list
    // (when the controller still held it) and deleted.
    virtual void RemoveBinding(lsnBinding* binding);
    // RemoveBinding on the first free binding until none is left, then on the always-visible
    // ones.
    virtual void RemoveAllBindings();
    // A binding removed at the end of this frame's FrameUpdate.
    void QueueRemoval(lsnBinding* binding);

    bool HasLists() const { return m_pFreeBindings != nullptr; }
    const std::vector<lsnBinding*>& GetFreeBindings() const;
    const std::vector<lsnBinding*>& GetAlwaysVisibleBindings() const;
    const std::vector<lsnBinding*>& GetPendingRemovals() const;

protected:
    std::vector<lsnBinding*>* m_pFreeBindings = nullptr;
    std::vector<lsnBinding*>* m_pPendingRemovals = nullptr;
    std::vector<lsnBinding*>* m_pAlwaysVisibleBindings = nullptr;

private:
    void DeleteLists();
};
