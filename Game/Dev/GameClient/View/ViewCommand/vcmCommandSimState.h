#pragma once
// The replay state check: carries the fingerprint the simulation had at one of
// its steps while the game was played. Replayed, it compares that fingerprint
// with the one the replay just computed for the same step; a difference is
// logged, the two states can be dumped side by side (debug mode) and the
// application is asked to quit.
#include "oxString.h"
#include "vcmCommandBase.h"

struct scSimStateRecord;

class vcmCommandSimState : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandSimState)

public:
    explicit vcmCommandSimState(ccmCommandDesc* desc);
    ~vcmCommandSimState() override;
    // The check while a replay runs with "Sim/AntiCheat" on; nothing otherwise.
    // Always true.
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: the hash; second: "turn;step" (more parts are ignored). False
    // without a hash, with fewer than two parts or with a part that is no number.
    bool Init(const oxString* first, const oxString* second) override;

    // The texts the fingerprint was made from, kept in debug recording.
    void SetStateAndLog(const oxString& state, const oxString& log);
    // Writes the replayed texts (the record's) and the recorded ones (this
    // command's) to the next "DumpReplay_NNN.txt" and "DumpOrigin_NNN.txt" of the
    // per-user documents folder.
    void DumpStates(const scSimStateRecord& record);

    const oxString& GetHash() const { return m_strHash; }
    s32 GetTurn() const { return m_iTurn; }
    s32 GetStep() const { return m_iStep; }
    const oxString& GetState() const { return m_strState; }
    const oxString& GetLog() const { return m_strLog; }

private:
    oxString m_strHash;
    s32 m_iTurn = 0;
    s32 m_iStep = 0;
    oxString m_strState;
    oxString m_strLog;
};
