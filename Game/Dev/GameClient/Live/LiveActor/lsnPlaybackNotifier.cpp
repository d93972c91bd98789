/*
 * Keeps the list of initialised notifiers and takes them down along with it. The registry has to
 * exist before a notifier's Init and outlast its Destroy, since the first adds the notifier to the
 * list and the second searches for it there.
 */
#include "lsnPlaybackNotifier.h"

oxVector<lsnPlaybackNotifier*>* lsnPlaybackNotifier::ms_pCtNotifiers = nullptr;

lsnPlaybackNotifier::~lsnPlaybackNotifier()
{
    // A notifier deleted without its Destroy step still frees its list.
    OX_DELETE(m_pCtCallbacks);
}

bool lsnPlaybackNotifier::Init()
{
    OX_ASSERT_TEXT((nullptr != ms_pCtNotifiers), "LIVE", "ms_pCtNotifiers", "[lsnPlaybackNotifier] NULL pointer!");
    if (ms_pCtNotifiers)
        ms_pCtNotifiers->push_back(this);
    if (!m_pCtCallbacks)
    {
        m_pCtCallbacks = OX_NEW(E_POOL_LIVE) oxVector<Callback>();
        m_pCtCallbacks->reserve(4);
    }
    return clSimpleton::Init();
}

bool lsnPlaybackNotifier::Destroy()
{
    OX_DELETE(m_pCtCallbacks);
    // The destructor deletes this list too, so the pointer is cleared to keep it from being freed
    // twice.
    m_pCtCallbacks = nullptr;
    OX_ASSERT_TEXT((nullptr != ms_pCtNotifiers), "LIVE", "ms_pCtNotifiers", "[lsnPlaybackNotifier] NULL pointer!");
    if (ms_pCtNotifiers)
    {
        auto it = std::find(ms_pCtNotifiers->begin(), ms_pCtNotifiers->end(), this);
        OX_ASSERT_TEXT((it != ms_pCtNotifiers->end()), "LIVE", "( it != ms_pCtNotifiers->end() )",
                       "[lsnPlaybackNotifier] Corruption!");
        if (it != ms_pCtNotifiers->end())
            ms_pCtNotifiers->erase(it);
    }
    return clSimpleton::Destroy();
}

void lsnPlaybackNotifier::s_CreateRegistry()
{
    if (ms_pCtNotifiers)
        return;
    ms_pCtNotifiers = OX_NEW(E_POOL_LIVE) oxVector<lsnPlaybackNotifier*>();
    ms_pCtNotifiers->reserve(4);
}

void lsnPlaybackNotifier::s_DestroyRegistry()
{
    if (!ms_pCtNotifiers)
        return;
    // Destroy erases the notifier from this same list, so each pass takes the last entry afresh
    // instead of holding an iterator.
    while (!ms_pCtNotifiers->empty())
    {
        lsnPlaybackNotifier* notifier = ms_pCtNotifiers->back();
        if (notifier->GetInternalState() == EState_STAGE2)
            notifier->Shutdown();
        // Tested after Shutdown and not as an alternative to it, so a notifier that Shutdown
        // brings down to STAGE1 gets both steps.
        if (notifier->GetInternalState() == EState_STAGE1)
            notifier->Destroy();
        // A notifier whose Destroy did not unlist it is taken off here, so the loop ends.
        if (!ms_pCtNotifiers->empty() && ms_pCtNotifiers->back() == notifier)
            ms_pCtNotifiers->pop_back();
        OX_DELETE(notifier);
    }
    OX_DELETE(ms_pCtNotifiers);
    // Null again, so that IsActive turns false and s_CreateRegistry can make a new list.
    ms_pCtNotifiers = nullptr;
}
