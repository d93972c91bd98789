/*
 * Keeps an entity's bindings in a singly linked chain threaded through the bindings themselves,
 * newest first. Removal can start here or at a controller, and the context unlinks a binding
 * before telling its controller. OnDestroy empties the chain; the destructor does not touch it.
 */
#include "lsnCoContext.h"

#include "lsnBinding.h"
#include "lsnContextController.h"
#include "oxLog.h"

lsnCoContext::lsnCoContext() : m_uSequence(ms_uNextSequence++) { BindPool(s_szTypeName); }

lsnCoContext::~lsnCoContext() = default;

bool lsnCoContext::OnCreate(ceEntity*, ceEntityPrototype*) { return true; }

bool lsnCoContext::OnDestroy()
{
    RemoveAllBindings();
    return true;
}

void lsnCoContext::OnEnable(bool) {}

bool lsnCoContext::Serialize(oxStreamIO&, cbSave*) { return true; }

void lsnCoContext::AddBinding(lsnBinding* binding)
{
    if (!binding)
        return;
    OX_ASSERT_TEXT(nullptr == binding->m_pNextBinding, "LIVE", "( NULL == _pBinding->m_pNextBinding )", "Corruption!");
    binding->m_pNextBinding = m_pFirstBinding;
    m_pFirstBinding = binding;
    binding->m_pContext = this;
}

bool lsnCoContext::HasBinding(const lsnBinding* binding) const
{
    for (const lsnBinding* b = m_pFirstBinding; b; b = b->m_pNextBinding)
        if (b == binding)
            return true;
    return false;
}

// Walks the links rather than the bindings, so the head and a middle entry are unlinked the same
// way. A binding from outside this chain is left untouched.
void lsnCoContext::RemoveBinding(lsnBinding* binding)
{
    if (!binding)
        return;
    lsnBinding** link = &m_pFirstBinding;
    while (*link && *link != binding)
        link = &(*link)->m_pNextBinding;
    if (!*link)
        return;
    *link = binding->m_pNextBinding;
    // OnUnbind still sees its context. Both pointers are cleared before the controller is called,
    // since the controller may delete the binding; nothing may use it afterwards.
    binding->OnUnbind();
    binding->m_pContext = nullptr;
    binding->m_pNextBinding = nullptr;
    if (lsnContextController* controller = binding->m_pController)
        controller->RemoveBinding(binding);
}

void lsnCoContext::RemoveAllBindings()
{
    while (m_pFirstBinding)
    {
        lsnBinding* first = m_pFirstBinding;
        RemoveBinding(first);
        // A binding the chain still starts with could not be unlinked: stop rather than loop.
        if (m_pFirstBinding == first)
            break;
    }
}

void lsnCoContext::RemoveBindingsOf(lsnContextController* controller)
{
    if (!controller)
        return;
    lsnBinding* binding = m_pFirstBinding;
    while (binding)
    {
        // Read before the call, because the controller may unlink and delete this binding.
        lsnBinding* next = binding->m_pNextBinding;
        if (binding->m_pController == controller)
            controller->RemoveBinding(binding);
        binding = next;
    }
}

void lsnCoContext::UpdateBinding(lsnBinding* binding)
{
    // A binding that is not in this context's chain is ignored.
    if (binding && binding->m_pController && HasBinding(binding))
        binding->m_pController->UpdateBinding(binding);
}

void lsnCoContext::UpdateAllBindings()
{
    lsnBinding* binding = m_pFirstBinding;
    while (binding)
    {
        // Saved first so that an update may remove its own binding.
        lsnBinding* next = binding->m_pNextBinding;
        if (binding->m_pController)
            binding->m_pController->UpdateBinding(binding);
        binding = next;
    }
}

void lsnCoContext::ActivateBindings()
{
    // The next link is read after the call here, so activation must leave the binding alive and
    // linked.
    for (lsnBinding* binding = m_pFirstBinding; binding; binding = binding->m_pNextBinding)
        if (!binding->IsActivated() && binding->m_pController)
            binding->m_pController->ActivateBinding(binding);
}

bool lsnCoContext::HasAlwaysVisibleBinding() const
{
    for (const lsnBinding* binding = m_pFirstBinding; binding; binding = binding->m_pNextBinding)
        if (binding->IsAlwaysVisible())
            return true;
    return false;
}
