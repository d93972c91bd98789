#pragma once
// The live layer's saynete manager, one of the live managers the live controller
// creates, steps and deletes: a live singleton that runs the manager base's steps and owns the
// actors' post-transform list, the running scenes' deferred list, the switch blocs' stack and the
// context manager, which it steps once a frame.
#include <boost/signals2/connection.hpp>

#include "clManagerBase.h"
#include "clSingleton.h"

class cglTimeDesc;
class lsnContextManager;

class lsnSayneteManager : public clSingleton<lsnSayneteManager, clManagerBase>
{
public:
    // Room the actors' post-transform list is made with.
    static constexpr u32 s_uTransformActorsRoom = 128;

    lsnSayneteManager();
    ~lsnSayneteManager() override;

    static lsnSayneteManager* s_GetInstance() { return clSingleton<lsnSayneteManager, clManagerBase>::s_GetInstance(); }

    // The base Init; when it succeeded, the actors' post-transform list, the deferred scenes'
    // list, the switch stack of the running switch blocs and the context manager (made and Init,
    // which registers it by name before the component pools look for it).
    bool Init() override;
    // The context manager's Exit and deletion, the switch stack, the deferred list and the
    // post-transform list deleted, then the base Exit.
    bool Exit() override;
    // The base Ignite, the context manager's Ignite and, given the first update signal, the frame
    // handler connected to it.
    bool Ignite(const cmIgniteContext& context) override;
    // The frame handler disconnected, the context manager's Stop, the base Stop.
    bool Stop() override;
    // The frame: the context manager's counters reset, the actors' pending transforms applied,
    // the context manager's FrameUpdate, then the queued scenes stepped.
    void FrameUpdate(const cglTimeDesc& time);

    lsnContextManager* GetContextManager() const { return m_pContextManager; }

private:
    lsnContextManager* m_pContextManager = nullptr;
    boost::signals2::connection m_FrameConnection;
};
