#pragma once
// Turns game actions into an ordered, time-stamped stream: commands are cloned
// from registered prototypes, queued, and once per frame that holds at least
// one 0.02 s command step, executed oldest first on the main thread. The step
// counter stamps each executed command's FrameID. Plug-ins add command types
// through named plug-in command sets.
#include <map>
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"

struct cbSettingTable;

class ccmCommand;
class ccmCommandDesc;
class ccmPluginCommandSet;
class cglTimeDesc;
template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;

class ccmCommandManager : public cmBaseManager, public cmManagerInstance<ccmCommandManager>
{
public:
    static constexpr const char* s_szInstanceName = "ccmCommandManager";
    static constexpr const char* s_szInstanceModule = "CoreCommand";
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    struct FixedStringLess
    {
        bool operator()(const oxFixedString& a, const oxFixedString& b) const;
    };
    typedef std::map<oxFixedString, ccmPluginCommandSet*, FixedStringLess> PluginSetMap;

    ccmCommandManager();
    ~ccmCommandManager() override;

    bool Exit() override;
    // Reads "Command/LogCommand" and "Command/RealTime" (created when missing).
    bool Ignite(const cmIgniteContext& context) override;
    // Empties the plug-in map and releases the commands still queued.
    bool Stop() override;

    // Own virtual operations, in this order.
    virtual void Update(const cglTimeDesc& time);
    virtual bool ExecuteCommand(ccmCommand* command);
    // Destroys the command (null ignored); wasQueued tells whether it was queued
    // before the current update began.
    virtual void ReleaseCommand(ccmCommand* command, bool wasQueued);

    // Clones the prototype of the id, sets it up from the texts and queues it;
    // null (nothing queued) for an id out of range or a refused set-up. A refused type
    // gives null without a report: its refusal was named once when it was made.
    ccmCommand* CreateCommand(u32 typeId, bool flag, const oxString* first, const oxString* second);
    void CreatePluginCommand(ccmPluginCommandSet* set, u32 typeId, bool flag, const oxString* first,
                             const oxString* second);
    // A clone that is not queued; set up from the texts when init is true.
    ccmCommand* NewCommand(u32 typeId, bool init, const oxString* first, const oxString* second);

    bool RegisterPluginCommandSet(ccmPluginCommandSet* set);
    void UnregisterPluginCommandSet(ccmPluginCommandSet* set);
    ccmPluginCommandSet* FindPluginCommandSet(const oxFixedString& name) const;

    u32 GetFrame() const { return m_uFrame; }
    bool IsLogCommand() const { return m_bLogCommand; }
    bool IsRealTime() const { return m_bRealTime; }
    u32 GetPendingCount() const { return (u32)m_vPending.size(); }
    u32 GetPrototypeCount() const { return (u32)m_vPrototypes.size(); }
    ccmCommandDesc* GetDesc(u32 typeId) const { return typeId < m_vDescs.size() ? m_vDescs[typeId] : nullptr; }
    ccmCommand* GetPrototype(u32 typeId) const
    {
        return typeId < m_vPrototypes.size() ? m_vPrototypes[typeId] : nullptr;
    }
    // A type a tool posts but no prototype serves: its posts are dropped without an Error.
    void RefuseType(u32 typeId);
    bool IsRefused(u32 typeId) const { return typeId < m_vRefused.size() && m_vRefused[typeId]; }
    void ClearRefusedTypes() { m_vRefused.clear(); }

protected:
    // Clones and sets up; shared by the creation operations. A refused set-up
    // destroys the clone.
    ccmCommand* CloneAndInit(ccmCommand* prototype, const oxString* first, const oxString* second);
    void ReleasePending();

    u32 m_uFrame = 0;
    std::vector<ccmCommand*> m_vPrototypes;
    std::vector<ccmCommandDesc*> m_vDescs;
    std::vector<ccmCommand*> m_vPending;
    std::vector<bool> m_vRefused;
    bool m_bLogCommand = false;
    bool m_bRealTime = false;
    PluginSetMap m_oPluginSets;
    f32 m_fStepRemainder = 0.0f;
};
