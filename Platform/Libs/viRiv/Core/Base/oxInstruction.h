#pragma once
// Developer instructions: short text commands ("oxInclude file.txt", "mgFullScreen 1")
// looked up by their first word, case-insensitively, and run with the words of the line.
// Instruction files hold one instruction a line, with "//" comments.
//
// Nothing here goes through a shell: a line is split into words and handed to a
// registered function.
#include "oxGlobals.h"
#include "oxStringMap.h"
#include "oxTypes.h"

class oxVString;

// words[0] is the instruction's name as written; userData is null for plain table entries.
typedef void (*oxInstructionFn)(const oxVString& words, void* userData);

// How a subsystem lists its instructions; a table ends with an entry without handler.
struct oxInstructionDesc
{
    char m_szName[32];
    oxInstructionFn m_pFunc;
    s32 m_iMinParam;
    s32 m_iMaxParam; // -1: no limit
    char m_szHelp[256];
};

// The same with a pointer handed to the handler.
struct oxInstructionDescUser
{
    oxInstructionDesc m_Desc;
    void* m_pUserData;
};

class oxInstruction : public oxGlobalObject
{
public:
    oxInstruction();
    ~oxInstruction() override;
    oxInstruction(const oxInstruction&) = delete;
    oxInstruction& operator=(const oxInstruction&) = delete;

    // The table made by InitDecodeInstruction; null before it (and after the shutdown).
    static oxInstruction* s_GetInstance();
    // The table running the calling thread's current instruction, else s_GetInstance().
    static oxInstruction* s_GetRunning();

    // Stored under the lower-case name, replacing an earlier one. False for an entry
    // without name or handler.
    bool Register(const oxInstructionDesc& desc);
    bool Register(const oxInstructionDescUser& desc);
    // Registers the entries in order until the one without handler.
    void RegisterTable(const oxInstructionDesc* table);

    // Runs a line: true when an instruction (or the default handler) ran.
    bool Execute(const oxString& line);
    // Runs every line of a text file of the installation folder; false when it cannot be read.
    bool ExecuteFile(const oxString& path);

    // Receives the lines whose first word is not registered (null: none).
    void SetDefaultHandler(oxInstructionFn handler) { m_pDefault = handler; }
    bool IsRegistered(const char* name) const;
    u32 GetCount() const { return (u32)m_Instructions.size(); }

    // The listing: one line per instruction, sorted.
    void GetHelp(oxString& out) const;
    // Writes the listing as a text file of the installation folder.
    bool WriteHelp(const oxString& path) const;

    enum : u32
    {
        E_MAX_INCLUDE_DEPTH = 16, // nested instruction files
    };

private:
    struct Record;
    oxStringHashMapOf<Record*> m_Instructions;
    oxInstructionFn m_pDefault = nullptr;
};

// Creates the instruction table with the core's instructions and registers it with
// oxGlobals; a second call reports an ErrorBuild and changes nothing.
void InitDecodeInstruction();
// The core's table (oxPrint, oxInclude, oxAddZipFile, Help), ended by "oxEndOfList".
const oxInstructionDesc* oxGetCoreInstructions();
