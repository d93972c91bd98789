/*
 * Checks a replay against the recorded run, one simulation step per command. Execute builds a key
 * from turn and step, finds the record the time manager holds under it and compares the two
 * hashes. On a difference it can have DumpStates write both sides to files, and then it asks the
 * application to quit. A check uses up its record, so the simulation must have stored that record
 * before the command runs.
 */
#include "vcmCommandSimState.h"

#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "ccmGameCommandLink.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "mmText.h"
#include "mpBaseVariable.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "scTimeManager.h"
#include "scTimer.h"

namespace
{
constexpr const char* kAntiCheatChannel = "ANTICHEAT";

// The pieces of a text cut at every ';' (empty pieces included).
std::vector<oxString> vcmSimStateParts(const oxString& text)
{
    std::vector<oxString> parts;
    const char* start = text.c_str();
    // The terminating zero is handled like a separator, so the last piece is stored before the
    // loop ends: "3;7" gives "3" and "7", "3;" gives "3" and an empty piece, and an empty text
    // gives one empty piece.
    for (const char* c = start;; ++c)
    {
        if (*c != ';' && *c != 0)
            continue;
        parts.emplace_back(std::string(start, c).c_str());
        if (*c == 0)
            break;
        start = c + 1;
    }
    return parts;
}

// The whole piece is one number, blanks around it allowed.
bool vcmReadWholeS32(const oxString& piece, s32& out)
{
    u32 pos = 0;
    s32 value = 0;
    if (!mpParseNextS32(value, piece, pos))
        return false;
    piece.SkipBlanks(pos);
    if (pos != piece.GetLength())
        return false;
    out = value;
    return true;
}

// Takes and empties what the channel holds and has not written yet.
oxString vcmTakeChannelText(const char* channel)
{
    oxString text;
    if (oxLog* log = oxLog::s_GetInstance())
        if (oxLogFile* buffer = log->GetModuleBuffer(channel))
        {
            // Copied before the buffer is cleared; from then on the text is no longer pending in
            // the log and exists just in the returned string.
            text = buffer->m_sPending.c_str();
            buffer->m_sPending.clear();
        }
    return text;
}

// The text into the next numbered file of that name, in the per-user documents
// folder. The name is fixed here; only its number comes from the folder.
void vcmWriteNumbered(const char* name, const oxString& text)
{
    const oxEPathType type = oxPathTypeValues::E_PERSONAL;
    const oxString path = oxFileFunc::MakeNumberedFileName(oxString(name), type);
    oxFile file;
    // Opened with the same path type that chose the number, so the name fits the folder it is
    // written to.
    if (!file.Open(path, oxString("wt"), type))
    {
        OX_ERROR("SIM", "ANTICHEAT: can't write the dump file <%s>", path.c_str());
        return;
    }
    const u32 length = text.GetLength();
    // An empty text counts as written without a call to Write. The item size is 1, so the result
    // is compared with a byte count and a short write is a failure.
    const bool written = length == 0 || file.Write(text.c_str(), 1, length) == length;
    // Close stands first in the condition so that it also runs after a failed write; the other way
    // round, the short circuit would leave it out.
    if (!file.Close(!written) || !written)
        OX_ERROR("SIM", "ANTICHEAT: can't write the dump file <%s>", path.c_str());
}

// Asks the application to quit through the script table "Main", as a fixed call
// with its argument pushed, never as Lua text.
void vcmRequestExit()
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    if (!lua)
    {
        OX_ERROR("SCRIPT", "Main:RequestExitApp(0) skipped: no Lua state");
        return;
    }
    lua->DoMethod("Main", "RequestExitApp", "i", 0);
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandSimState, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandSimState)

void vcmCommandSimState::s_FillPropertySet(mpPropertySet<vcmCommandSimState>& set)
{
    set.AddVariable("Hash", &vcmCommandSimState::m_strHash, 0, "");
    set.AddVariable("Turn", &vcmCommandSimState::m_iTurn, 0, "");
    set.AddVariable("Step", &vcmCommandSimState::m_iStep, 0, "");
    set.AddVariable("State", &vcmCommandSimState::m_strState, mpEFlag_CDATA, "");
    set.AddVariable("Log", &vcmCommandSimState::m_strLog, mpEFlag_CDATA, "");
}

vcmCommandSimState::vcmCommandSimState(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandSimState::~vcmCommandSimState() = default;

ccmCommand* vcmCommandSimState::Clone() { return OX_NEW(E_POOL) vcmCommandSimState(m_pDesc); }

bool vcmCommandSimState::Init(const oxString* first, const oxString* second)
{
    if (!first)
        return false;
    m_strHash = *first;
    if (!second)
        return false;
    const std::vector<oxString> parts = vcmSimStateParts(*second);
    if (parts.size() < 2)
        return false;
    // Both parts are read before the results are combined, so an unreadable turn does not keep a
    // good step from being stored. "12;3;x" gives turn 12 and step 3.
    const bool turn = vcmReadWholeS32(parts[0], m_iTurn);
    const bool step = vcmReadWholeS32(parts[1], m_iStep);
    return turn && step;
}

void vcmCommandSimState::SetStateAndLog(const oxString& state, const oxString& log)
{
    m_strState = state;
    m_strLog = log;
}

bool vcmCommandSimState::Execute()
{
    const ccmGameCommandLink* commands = ccmGameCommandLink::s_GetInstance();
    scTimeManager* time = scTimeManager::s_FindInstance();
    if (!commands || !commands->IsReplaying() || !commands->IsAntiCheat() || !time || !time->GetActiveTimer())
        return true;
    std::unordered_map<u32, scSimStateRecord>* table = time->GetSimStates();
    if (!table)
        return true;
    // With 10 steps per turn, turn 3 and step 4 give key 34. Keys are distinct as long as the step
    // stays below the step count, and the code that fills the table must number its records the
    // same way.
    const u32 key = time->GetActiveTurnStepCount() * (u32)m_iTurn + (u32)m_iStep;
    auto found = table->find(key);
    if (found == table->end())
    {
        OX_ERROR("SIM", "ANTICHEAT: Can't find SIMSTATE for Turn=<%d> Step=<%d> !", m_iTurn, m_iStep);
        return true;
    }
    // The hash came from a file: it is only compared, as text without case.
    if (strcasecmp(m_strHash.c_str(), found->second.m_sHash.c_str()) != 0)
    {
        // Logged before the dump, because DumpStates collects the pending text of this same
        // channel.
        OX_INFO(kAntiCheatChannel, "SIMSTATE doesn't match !");
        if (commands->IsAntiCheatDebug())
            DumpStates(found->second);
        vcmRequestExit();
    }
    // Erased last, since DumpStates works on a reference into this entry. A matching record is
    // erased too, so a second command for the same step would find nothing unless a new record was
    // stored.
    table->erase(found);
    return true;
}

void vcmCommandSimState::DumpStates(const scSimStateRecord& record)
{
    // Taking the text empties the channel's buffer, so it is done once, and the text goes to the
    // replay file alone.
    const oxString pending = vcmTakeChannelText(kAntiCheatChannel);
    oxString replay;
    replay.Format("Replay for Turn=<%d> Step=<%d>\n", m_iTurn, m_iStep);
    replay += record.m_sState;
    replay += record.m_sLog;
    replay += pending;
    vcmWriteNumbered("DumpReplay_.txt", replay);
    oxString origin;
    origin.Format("Original log for Turn=<%d> Step=<%d>\n", m_iTurn, m_iStep);
    origin += m_strState;
    origin += m_strLog;
    vcmWriteNumbered("DumpOrigin_.txt", origin);
}
