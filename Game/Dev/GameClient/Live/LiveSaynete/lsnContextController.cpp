/*
 * Owns bindings from AddBinding until RemoveBinding deletes them, and keeps three raw-pointer
 * lists in step with the chains of the contexts. Every deletion goes through RemoveBinding, which
 * unlinks the binding from its context, the pending list and its owner's lists before freeing it.
 * Init makes the lists and Destroy or the destructor drops them; outside that span the methods
 * that use them do nothing or hand out an empty list.
 */
#include "lsnContextController.h"

#include <algorithm>

#include "lsnBinding.h"
#include "lsnCoContext.h"
#include "oxLog.h"

namespace
{
const std::vector<lsnBinding*>& lsnNoBindings()
{
    static const std::vector<lsnBinding*> s_vNone;
    return s_vNone;
}

// Takes out the first match only and keeps the order of the rest; a missing list or an unlisted
// binding changes nothing.
void lsnErase(std::vector<lsnBinding*>* list, lsnBinding* binding)
{
    if (!list)
        return;
    auto found = std::find(list->begin(), list->end(), binding);
    if (found != list->end())
        list->erase(found);
}
} // namespace

// Virtual calls made from here run this class's own versions, because the derived part is already
// gone.
lsnContextController::~lsnContextController()
{
    // A controller deleted without its Destroy step still lets no context keep a binding that
    // points back at it.
    if (m_pFreeBindings)
        RemoveAllBindings();
    DeleteLists();
}

bool lsnContextController::Init()
{
    const bool result = clSimpleton::Init();
    // The check on the list keeps a repeated Init from replacing lists that may still hold
    // bindings.
    if (result && !m_pFreeBindings)
    {
        m_pFreeBindings = new std::vector<lsnBinding*>();
        m_pPendingRemovals = new std::vector<lsnBinding*>();
        m_pAlwaysVisibleBindings = new std::vector<lsnBinding*>();
        m_pFreeBindings->reserve(s_uListRoom);
        m_pPendingRemovals->reserve(s_uListRoom);
        m_pAlwaysVisibleBindings->reserve(s_uListRoom);
    }
    return result;
}

bool lsnContextController::Start() { return clSimpleton::Start(); }

bool lsnContextController::Shutdown() { return clSimpleton::Shutdown(); }

bool lsnContextController::Destroy()
{
    if (m_pFreeBindings)
    {
        RemoveAllBindings();
        DeleteLists();
    }
    return clSimpleton::Destroy();
}

void lsnContextController::DeleteLists()
{
    delete m_pFreeBindings;
    delete m_pPendingRemovals;
    delete m_pAlwaysVisibleBindings;
    m_pFreeBindings = nullptr;
    m_pPendingRemovals = nullptr;
    m_pAlwaysVisibleBindings = nullptr;
}

void lsnContextController::FrameUpdate(const cglTimeDesc&)
{
    if (!m_pPendingRemovals)
        return;
    while (!m_pPendingRemovals->empty())
    {
        // Popped before the call, because RemoveBinding searches this same list and then deletes
        // the binding.
        lsnBinding* binding = m_pPendingRemovals->back();
        m_pPendingRemovals->pop_back();
        RemoveBinding(binding);
    }
}

void lsnContextController::UpdateBinding(lsnBinding* binding)
{
    if (!binding)
    {
        OX_ASSERT_TEXT(false, "LIVE", "_pBinding", "NULL pointer!");
        return;
    }
    if (!binding->IsAlwaysVisible())
        RemoveBinding(binding);
}

void lsnContextController::DropFreeBindings()
{
    if (!m_pFreeBindings)
        return;
    // Taken out first: the removals below do not search the list, it is emptied in one step.
    std::vector<lsnBinding*> free;
    free.swap(*m_pFreeBindings);
    for (lsnBinding* binding : free)
    {
        // With no controller set, RemoveBinding skips the search of both owner lists.
        binding->m_pController = nullptr;
        lsnErase(m_pPendingRemovals, binding);
        UpdateBinding(binding);
    }
}

// Takes ownership of the binding. Without lists nothing happens and the binding stays with the
// caller.
void lsnContextController::AddBinding(lsnCoContext* context, lsnBinding* binding)
{
    if (!binding || !m_pFreeBindings)
        return;
    binding->SetActivated(true);
    // RemoveBinding searches the lists only when this pointer is set, so a listed binding must
    // carry it.
    binding->m_pController = this;
    if (binding->IsAlwaysVisible())
        m_pAlwaysVisibleBindings->push_back(binding);
    else
        m_pFreeBindings->push_back(binding);
    if (context)
        context->AddBinding(binding);
}

bool lsnContextController::TryBind(lsnCoContext*, bool) { return false; }

void lsnContextController::ActivateBinding(lsnBinding* binding)
{
    if (binding)
        binding->SetActivated(true);
}

void lsnContextController::RegisterSettings(mpBasePropertySet*) {}

void lsnContextController::UnregisterSettings(mpBasePropertySet*) {}

void lsnContextController::RemoveBinding(lsnBinding* binding)
{
    if (!binding)
        return;
    lsnContextController* const controller = binding->m_pController;
    // Cleared before the context is told: lsnCoContext::RemoveBinding hands a binding that still
    // has a controller back to that controller, which would enter this method again and delete the
    // binding twice.
    binding->m_pController = nullptr;
    if (lsnCoContext* context = binding->m_pContext)
        context->RemoveBinding(binding);
    // A binding that is unlinked but still listed for removal must not be reached again.
    lsnErase(m_pPendingRemovals, binding);
    if (controller)
    {
        // Both lists are searched: a flag changed after the binding was added does not leave a
        // deleted binding listed.
        lsnErase(binding->IsAlwaysVisible() ? m_pAlwaysVisibleBindings : m_pFreeBindings, binding);
        lsnErase(binding->IsAlwaysVisible() ? m_pFreeBindings : m_pAlwaysVisibleBindings, binding);
    }
    delete binding;
}

void lsnContextController::RemoveAllBindings()
{
    if (!m_pFreeBindings)
        return;
    // The loop ends because each call takes the front binding out of its list, which needs that
    // binding's controller to be set. The front is read afresh each time, as the erase shifts the
    // list.
    while (!m_pFreeBindings->empty())
        RemoveBinding(m_pFreeBindings->front());
    while (!m_pAlwaysVisibleBindings->empty())
        RemoveBinding(m_pAlwaysVisibleBindings->front());
}

// The binding must stay alive until FrameUpdate reaches it, unless it goes through RemoveBinding,
// which also takes it out of this list.
void lsnContextController::QueueRemoval(lsnBinding* binding)
{
    if (binding && m_pPendingRemovals)
        m_pPendingRemovals->push_back(binding);
}

const std::vector<lsnBinding*>& lsnContextController::GetFreeBindings() const
{
    return m_pFreeBindings ? *m_pFreeBindings : lsnNoBindings();
}

const std::vector<lsnBinding*>& lsnContextController::GetAlwaysVisibleBindings() const
{
    return m_pAlwaysVisibleBindings ? *m_pAlwaysVisibleBindings : lsnNoBindings();
}

const std::vector<lsnBinding*>& lsnContextController::GetPendingRemovals() const
{
    return m_pPendingRemovals ? *m_pPendingRemovals : lsnNoBindings();
}
