#pragma once
// What the playback tests stand in for above the live layer: the view state manager as lbLiveLinks
// reaches it (a current state, the requests queued, whether it exists) and a command manager whose
// queue holds recording commands of every type up to the playback placement.
#include <string>
#include <vector>

#include "ccmCommand.h"
#include "ccmCommandDesc.h"
#include "ccmCommandManager.h"
#include "cbPools.h"
#include "lbLiveLinks.h"
#include "oxFixedString.h"
#include "oxMem.h"
#include "oxString.h"

// The view state manager seen through lbLiveLinks: Fill sets the entries, Clear empties them.
struct lsnTestViewStates
{
    static inline bool s_bPresent = true;
    static inline s32 s_iCurrent = 0;
    static inline s32 s_iStateCount = 12;
    static inline std::vector<s32> s_viRequests;

    static void Fill()
    {
        s_bPresent = true;
        s_iCurrent = 0;
        s_viRequests.clear();
        lbLiveLinks& links = lbLiveLinks::s_Get();
        links.m_pfnViewState = [] { return s_bPresent ? s_iCurrent : (s32)-1; };
        links.m_pfnHasViewStateManager = [] { return s_bPresent; };
        links.m_pfnRequestViewState = [](s32 state) {
            if (!s_bPresent || state < 0 || state >= s_iStateCount)
                return false;
            s_viRequests.push_back(state);
            return true;
        };
    }
    static void Clear()
    {
        lbLiveLinks& links = lbLiveLinks::s_Get();
        links.m_pfnViewState = nullptr;
        links.m_pfnHasViewStateManager = nullptr;
        links.m_pfnRequestViewState = nullptr;
        s_viRequests.clear();
    }
};

// A queued command that keeps its type and texts (second "-" when absent).
class lsnRecordedCommand : public ccmCommand
{
public:
    explicit lsnRecordedCommand(ccmCommandDesc* desc) : ccmCommand(desc) {}
    bool Execute() override { return true; }
    ccmCommand* Clone() override { return OX_NEW(E_POOL_LIVE) lsnRecordedCommand(m_pDesc); }
    bool Init(const oxString* first, const oxString* second) override
    {
        m_sText = std::to_string(m_pDesc->GetTypeId()) + " " + (first ? first->c_str() : "-") + " " +
                  (second ? second->c_str() : "-");
        return true;
    }
    std::string m_sText;
};

// The real command manager with a recording prototype for each type 0 to 15.
class lsnRecordingCommands : public ccmCommandManager
{
public:
    lsnRecordingCommands()
    {
        for (u32 type = 0; type <= 15; ++type)
        {
            m_vDescs.push_back(OX_NEW(E_POOL_LIVE) ccmCommandDesc(oxFixedString("T"), (s32)type));
            m_vPrototypes.push_back(OX_NEW(E_POOL_LIVE) lsnRecordedCommand(m_vDescs.back()));
        }
    }
    ~lsnRecordingCommands() override
    {
        Stop();
        for (ccmCommand* prototype : m_vPrototypes)
            OX_DELETE(prototype);
        for (ccmCommandDesc* desc : m_vDescs)
            OX_DELETE(desc);
    }
    // The queue, oldest first, as "type first second".
    std::vector<std::string> Queued() const
    {
        std::vector<std::string> out;
        for (ccmCommand* command : m_vPending)
            out.push_back(static_cast<lsnRecordedCommand*>(command)->m_sText);
        return out;
    }
    void Drop() { ReleasePending(); }
};
