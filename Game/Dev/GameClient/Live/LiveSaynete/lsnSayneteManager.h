#pragma once
// The live layer's saynete manager, one of the live managers the live controller
// creates, steps and deletes: a live singleton that runs the manager base's steps and owns the
// actors' post-transform list, the running scenes' deferred list, the switch blocs' stack, the
// context manager and the message manager, which it steps once a frame, and the live-info lists
// with their container manager.
#include <boost/signals2/connection.hpp>

#include <memory>

#include "clManagerBase.h"
#include "clSingleton.h"

class cglTimeDesc;
class lsnContextManager;
class lsnMessageManager;
class lviLiveInfoContainerManager;
class lviLiveInfoPool;
class mpPropertyTree;

class lsnSayneteManager : public clSingleton<lsnSayneteManager, clManagerBase>
{
public:
    // Room the actors' post-transform list is made with.
    static constexpr u32 s_uTransformActorsRoom = 128;

    lsnSayneteManager();
    ~lsnSayneteManager() override;

    static lsnSayneteManager* s_GetInstance() { return clSingleton<lsnSayneteManager, clManagerBase>::s_GetInstance(); }

    // The base Init; when it succeeded, the actors' post-transform list, the deferred scenes'
    // list, the switch stack of the running switch blocs, the context manager (made and Init,
    // which registers it by name before the component pools look for it), the message manager
    // (made and Init), the live-info lists and their container manager (made and Init). The AND
    // of the base's, the context manager's and the message manager's answers.
    bool Init() override;
    // The message manager's records dropped, the live-info lists cleared (the containers
    // forgetting their records) and the container manager's Exit and deletion, the lists deleted,
    // the message manager's and the context manager's Exit and deletion, the switch stack, the
    // deferred list and the post-transform list deleted, then the base Exit.
    bool Exit() override;
    // The base Ignite, the context manager's, the message manager's and the container manager's
    // Ignite and, given the first update signal, the frame handler connected to it; then the
    // settings tree emptied and filled with the context and message managers' settings.
    bool Ignite(const cmIgniteContext& context) override;
    // The settings taken out of the tree, the frame handler disconnected, the context manager's,
    // the message manager's and the container manager's Stop, the base Stop.
    bool Stop() override;
    // Notification 5 (the world is about to be reset): the message manager's Reset, then the
    // live-info lists cleared (every container forgetting its records first) and set up again.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The message manager's Reset; true.
    bool Reset(s32 flag) override;
    // The frame: the context manager's counters reset, the actors' pending transforms applied,
    // the context manager's FrameUpdate, the message manager's FrameUpdate, then the queued scenes
    // stepped.
    void FrameUpdate(const cglTimeDesc& time);

    lsnContextManager* GetContextManager() const { return m_pContextManager; }
    lsnMessageManager* GetMessageManager() const { return m_pMessageManager; }
    lviLiveInfoContainerManager* GetLiveInfoContainerManager() const { return m_pLiveInfoContainerManager; }
    lviLiveInfoPool* GetLiveInfoPool() const { return m_pLiveInfoPool; }
    // The tunable settings of the managers it owns, for the debug views.
    mpPropertyTree* GetSettings() const { return m_pSettings.get(); }

    static constexpr s32 E_NOTIFY_RESET = 5;

private:
    void ClearLiveInfos();

    lsnContextManager* m_pContextManager = nullptr;
    lsnMessageManager* m_pMessageManager = nullptr;
    lviLiveInfoContainerManager* m_pLiveInfoContainerManager = nullptr;
    lviLiveInfoPool* m_pLiveInfoPool = nullptr;
    std::unique_ptr<mpPropertyTree> m_pSettings;
    boost::signals2::connection m_FrameConnection;
};
