#pragma once
// Publish and subscribe for the small state messages of playbacks and blocs: one notifier per
// message type (lsnTPlaybackNotifier<T>), plain callbacks that read the message being
// published with GetMessage. Every initialised notifier is listed in one registry, made and
// emptied by the playback controller; nothing is published while it does not exist.
#include <algorithm>

#include "cbPools.h"
#include "clSimpleton.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"

class lsnPlaybackNotifier : public clSimpleton
{
public:
    typedef void (*Callback)();

    lsnPlaybackNotifier() = default;
    ~lsnPlaybackNotifier() override;
    lsnPlaybackNotifier(const lsnPlaybackNotifier&) = delete;
    lsnPlaybackNotifier& operator=(const lsnPlaybackNotifier&) = delete;

    // Lists this notifier and makes its callback list.
    bool Init() override;
    // Deletes the callback list and takes this notifier off the registry.
    bool Destroy() override;

    // Whether the registry exists: publishers test it before building a message.
    static bool IsActive() { return ms_pCtNotifiers != nullptr; }
    // The registry, made with room for 4 (the playback controller's Init).
    static void s_CreateRegistry();
    // Steps down and deletes every notifier still listed, last first, then the registry (the
    // playback controller's Destroy).
    static void s_DestroyRegistry();
    static u32 s_GetNotifierCount() { return ms_pCtNotifiers ? (u32)ms_pCtNotifiers->size() : 0u; }

protected:
    oxVector<Callback>* m_pCtCallbacks = nullptr;

private:
    static oxVector<lsnPlaybackNotifier*>* ms_pCtNotifiers;
};

template <class T>
class lsnTPlaybackNotifier : public lsnPlaybackNotifier
{
public:
    lsnTPlaybackNotifier()
    {
        OX_ASSERT_TEXT((nullptr == ms_pInstance), "LIVE", "( NULL == ms_pInstance)", "Corruption!");
        ms_pInstance = this;
    }
    ~lsnTPlaybackNotifier() override
    {
        OX_ASSERT_TEXT((this == ms_pInstance), "LIVE", "( this == ms_pInstance)", "Corruption!");
        ms_pInstance = nullptr;
    }

    static lsnTPlaybackNotifier* s_GetInstance() { return ms_pInstance; }

    // Makes and initialises the instance when there is none. Null for a callback already
    // listed, else the callback, appended.
    static Callback Register(Callback callback)
    {
        if (!ms_pInstance)
            (OX_NEW(E_POOL_LIVE) lsnTPlaybackNotifier())->Init();
        oxVector<Callback>* list = ms_pInstance->m_pCtCallbacks;
        if (!list || std::find(list->begin(), list->end(), callback) != list->end())
            return nullptr;
        list->push_back(callback);
        return callback;
    }
    // Null when the callback was listed and is removed, else the callback. The instance stays.
    static Callback Unregister(Callback callback)
    {
        if (!ms_pInstance || !ms_pInstance->m_pCtCallbacks)
            return callback;
        oxVector<Callback>* list = ms_pInstance->m_pCtCallbacks;
        auto it = std::find(list->begin(), list->end(), callback);
        if (it == list->end())
            return callback;
        list->erase(it);
        return nullptr;
    }
    // Makes the message current and calls every callback in list order.
    static void Notify(const T* message)
    {
        if (!ms_pInstance || !ms_pInstance->m_pCtCallbacks)
            return;
        ms_pMessage = message;
        // By index: the list is not to change during Notify, and a change must not leave a
        // dangling iterator.
        for (size_t i = 0; i < ms_pInstance->m_pCtCallbacks->size(); ++i)
            if (Callback callback = (*ms_pInstance->m_pCtCallbacks)[i])
                callback();
        ms_pMessage = nullptr;
    }
    // The message being published; null (reported) outside Notify.
    static const T* GetMessage()
    {
        OX_ASSERT_TEXT((nullptr != ms_pMessage), "LIVE", "ms_pMessage",
                       "[lsnTPlaybackNotifier] Corruption! NULL pointer!");
        return ms_pMessage;
    }
    static u32 s_GetCallbackCount()
    {
        return (ms_pInstance && ms_pInstance->m_pCtCallbacks) ? (u32)ms_pInstance->m_pCtCallbacks->size() : 0u;
    }

private:
    static inline lsnTPlaybackNotifier* ms_pInstance = nullptr;
    static inline const T* ms_pMessage = nullptr;
};
