#pragma once
// A command class of the tests: counts its executions in a shared journal,
// answers its blocking flag and set-up result from its texts, and can run an
// action while it executes.
#include <functional>
#include <string>
#include <vector>

#include "ccmCommand.h"
#include "ccmCommandManager.h"
#include "ccmPluginCommandSet.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "oxString.h"

class ccmTestCommand : public ccmCommand
{
    CCM_DECLARE_COMMAND_PROPERTIES(ccmTestCommand)

public:
    typedef std::vector<std::string> Journal;
    static inline Journal* s_pJournal = nullptr;
    static inline std::vector<std::pair<std::string, bool>>* s_pReleases = nullptr;
    static inline std::function<void(ccmTestCommand&)> s_OnExecute;

    explicit ccmTestCommand(ccmCommandDesc* desc) : ccmCommand(desc) {}
    ~ccmTestCommand() override {}

    bool Execute() override
    {
        if (s_pJournal)
            s_pJournal->push_back(m_sLabel + "@" + std::to_string(GetFrameID()));
        if (s_OnExecute)
            s_OnExecute(*this);
        return true;
    }
    ccmCommand* Clone() override { return OX_NEW(4) ccmTestCommand(m_pDesc); }
    // First text: the label ("refuse" refuses); second "block" makes it blocking.
    bool Init(const oxString* first, const oxString* second) override
    {
        m_sLabel = first ? first->c_str() : "";
        m_bBlocking = second && std::string(second->c_str()) == "block";
        return m_sLabel != "refuse";
    }
    bool IsBlocking() override { return m_bBlocking; }

    std::string m_sLabel;
    bool m_bBlocking = false;
    u32 m_uValue = 7;
};

// A command manager of the tests: owns test prototypes and records releases.
class ccmTestCommandManager : public ccmCommandManager
{
public:
    explicit ccmTestCommandManager(u32 prototypes)
    {
        for (u32 i = 0; i < prototypes; ++i)
        {
            ccmCommandDesc* desc = OX_NEW(4) ccmCommandDesc(oxFixedString(("T" + std::to_string(i)).c_str()), (s32)i);
            m_vDescs.push_back(desc);
            m_vPrototypes.push_back(OX_NEW(4) ccmTestCommand(desc));
        }
    }
    ~ccmTestCommandManager() override
    {
        Stop();
        for (ccmCommand* p : m_vPrototypes)
            OX_DELETE(p);
        for (ccmCommandDesc* d : m_vDescs)
            OX_DELETE(d);
    }
    void ReleaseCommand(ccmCommand* command, bool wasQueued) override
    {
        if (command && ccmTestCommand::s_pReleases)
            ccmTestCommand::s_pReleases->push_back({static_cast<ccmTestCommand*>(command)->m_sLabel, wasQueued});
        ccmCommandManager::ReleaseCommand(command, wasQueued);
    }
    void SetRealTime(bool on) { m_bRealTime = on; }
    std::vector<ccmCommand*>& Pending() { return m_vPending; }
    ccmCommand* Post(const char* label, const char* second = nullptr, u32 id = 0)
    {
        oxString a(label);
        oxString b(second ? second : "");
        return CreateCommand(id, false, &a, second ? &b : nullptr);
    }
};
