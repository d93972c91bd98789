#pragma once
// The game's command manager: registers the built-in command types, posts
// commands by type name for scripts and panels, records the commands the
// player's actions produce, writes them beside each saved city and replays a
// command file in step with the command steps or the simulation steps. While
// "Sim/AntiCheat" is on it fingerprints the simulation at its steps.
#include <functional>
#include <string>
#include <vector>

#include "cbVersion.h"
#include "ccmCommandManager.h"
#include "ccmGameCommandLink.h"
#include "vcmECommandType.h"

struct cbSettingTable;

class cbSave;
class cglTimer;
class oxStreamIO;
class vcmCommandEdition;

class agGameCommandManager : public ccmCommandManager, public ccmGameCommandLink
{
public:
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    enum : s32
    {
        E_STATE_IDLE = 0,
        E_STATE_REPLAYING = 1,
        E_STATE_RECORDING = 2,
    };
    enum : u32
    {
        // The built-in types are those of the command enumeration, one list for all.
        E_TYPE_COUNT = vcmECommandType_COUNT,
        E_TYPE_CONSOLE = vcmECommandType_CONSOLE,
        E_TYPE_SIMSTATE = vcmECommandType_SIMSTATE,
        E_KEY_SIZE = 32,
        // The frames the interface takes to answer a command: the view message a command sends
        // is read in the next frame after that frame's commands ran (a placement tool opens
        // then), so what it opens is there for the commands of the frame after.
        E_INTERFACE_FRAMES = 2,
    };
    static constexpr f32 s_fReplayDelta = 0.018f;

    agGameCommandManager(); // name "agGameCommandManager"; reads "Command/FullRecord"
    ~agGameCommandManager() override;

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    void Update(const cglTimeDesc& time) override;
    bool ExecuteCommand(ccmCommand* command) override;
    void ReleaseCommand(ccmCommand* command, bool wasQueued) override;

    // The link of the layers below.
    bool IsFullRecord() const override { return m_bFullRecord; }
    bool IsReplaying() const override { return m_eState == E_STATE_REPLAYING; }
    bool IsRecording() const override { return m_eState == E_STATE_RECORDING; }
    bool PostCommandByName(const char* typeName, const char* first, const char* second) override;
    bool IsPlaying() const { return m_eState == E_STATE_IDLE; }

    // Creates and queues the built-in type of that name; "Can't post command
    // <%s, %s, %s>" when no type has it. Null texts count as no argument.
    void PostCommand(const char* typeName, const char* first, const char* second);
    void PostPluginCommand(const char* pluginName, const char* typeName, const char* first, const char* second);
    // Queues a duplicate of an edition command without set-up (to run a history entry again).
    void PostEditionCommand(vcmCommandEdition* command);
    ccmCommandDesc* FindDesc(const char* typeName) const;

    // Command files: paths are taken under the per-user local data folder, or
    // the install folder for "data/..." and for absolute paths inside it, or
    // absolute paths inside the per-user saves folder; anything else, and "..",
    // is refused.
    bool SerializeCommandFile(const char* path, bool load);
    bool LoadAndReplayFile(const char* path, u32 frameOffset);
    static std::string GetCommandFilePath(const char* savePath);
    void ClearRecord();

    void StartRecording();
    void StopRecording();
    void StartReplay(u32 frameOffset);
    void EndReplay();
    // With it on, a replay keeps the commands it plays and, at its end, they are
    // the record, which goes on recording: a run that replays records what it played.
    void SetRecordingReplays(bool on) { m_bRecordReplays = on; }
    // Ends a replay that records now: the commands played so far become the
    // record (those not played yet are dropped) and recording goes on.
    void TakePlayedAsRecord();
    s32 GetState() const { return m_eState; }

    bool IsAntiCheat() const override { return m_bAntiCheat; }
    bool IsAntiCheatDebug() const override { return m_bAntiCheatDebug; }
    // The simulation-step recorder: fingerprints the simulation and posts the state check.
    void DoCommandSimState();

    const std::vector<ccmCommand*>& GetRecord() const { return m_vRecord; }
    u32 GetReplayFrameOffset() const { return m_uReplayFrameOffset; }
    cglTimer* GetTimer() const { return m_pTimer; }
    void SetTimer(cglTimer* timer) { m_pTimer = timer; }

    // The city scene's save counter, written as "SaveId" (0 until a source is given).
    void SetSaveIdSource(const std::function<s32()>& source) { m_SaveIdSource = source; }
    s32 GetSaveId() const { return m_SaveIdSource ? m_SaveIdSource() : 0; }
    // The active timer's turn, step, steps per turn and global step; false
    // without one. The time manager's unless set.
    typedef std::function<bool(u32& turn, u32& step, u32& stepsPerTurn, u64& global)> SimStepSource;
    // Test seam: tests give the steps; the game reads the time manager's.
    void SetSimStepSource(const SimStepSource& source) { m_SimStepSource = source; }
    void SetVersion(const cbVersion& version) { m_oVersion = version; }
    // The key that signs console lines in the files this installation writes;
    // made at random and kept in the per-user folder unless set.
    void SetRecordKey(const std::vector<u8>& key) { m_vKey = key; }
    const std::vector<u8>& GetRecordKey();
    // Resolves a command file path by the rules above; false when refused.
    static bool ResolveCommandFilePath(const char* path, std::string& absolute);

    static agGameCommandManager* s_GetGameInstance();

private:
    void RegisterCommands();
    // Every type a tool posts without a command class is refused, each named by one Warning.
    void RefuseToolsWithoutCommands();
    void DeleteTypes();
    std::string SignConsoleLines(const std::vector<ccmCommand*>& commands);
    void DropUnsignedConsoleLines(const std::string& signature);

    u32 m_uReplayFrameOffset = 0;
    bool m_bFullRecord = false;
    bool m_bAntiCheat = false;
    bool m_bAntiCheatDebug = false;
    u64 m_uLastReplayStep = 0;
    // The frame-stamped command the replay played last: its stamp as read, and the frames since.
    bool m_bReplayedByFrame = false;
    u32 m_uLastReplayFrameID = 0;
    u32 m_uFramesSinceReplayed = 0;
    void NoteReplayed(const ccmCommand& command);
    s32 m_eState = E_STATE_IDLE;
    std::vector<ccmCommand*> m_vRecord;
    bool m_bRecordReplays = false;
    // The commands a recording replay played, in order.
    std::vector<ccmCommand*> m_vPlayed;
    cglTimer* m_pTimer = nullptr;
    // The timer's frame-time override before the replay, put back at its end.
    std::function<bool(f32& delta)> m_oPriorDelta;
    bool ReadSimStep(u32& turn, u32& step, u32& stepsPerTurn, u64& global) const;

    std::function<s32()> m_SaveIdSource;
    SimStepSource m_SimStepSource;
    cbVersion m_oVersion;
    std::vector<u8> m_vKey;
};
