/*
 * Turns lines of text into calls of registered handlers. Registration copies each descriptor into
 * a heap record owned by the map and keyed by lower-case name; running a line splits it into
 * words, finds the record, checks the parameter count and calls the handler. Running a file feeds
 * its lines one by one through that same path, and a handler may start another file, so both the
 * running table and the nesting depth are kept per thread. The map itself has no lock here, unlike
 * the atomic instance pointer.
 */
#include "oxInstruction.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "oxFileUtils.h"
#include "oxHDFile.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxVector.h"

struct oxInstruction::Record
{
    oxInstructionFn m_pFunc = nullptr;
    s32 m_iMin = 0;
    s32 m_iMax = 0;
    void* m_pUserData = nullptr;
    oxString m_strHelp; // copied: a descriptor may be a temporary
};

namespace
{
std::atomic<oxInstruction*> s_pInstance{nullptr};

// The table running on this thread, and how deep instruction files are nested.
thread_local oxInstruction* t_pRunning = nullptr;
thread_local u32 t_uIncludeDepth = 0;

oxString LowerName(const char* name)
{
    oxString key(name);
    key.MakeLower();
    return key;
}
} // namespace

// Set by the core start-up (oxCoreInstruction.cpp).
void oxInstructionSetInstance(oxInstruction* instance) { s_pInstance.store(instance); }

oxInstruction::oxInstruction() = default;

oxInstruction::~oxInstruction()
{
    for (auto& entry : m_Instructions)
        OX_DELETE(entry.second);
    m_Instructions.clear();
    // The exchange clears the published pointer only if it still names this table, so destroying
    // another table leaves it alone. It needs a local copy because a failed exchange overwrites
    // its expected value.
    oxInstruction* self = this;
    s_pInstance.compare_exchange_strong(self, nullptr);
}

oxInstruction* oxInstruction::s_GetInstance() { return s_pInstance.load(); }

oxInstruction* oxInstruction::s_GetRunning() { return t_pRunning ? t_pRunning : s_pInstance.load(); }

bool oxInstruction::Register(const oxInstructionDescUser& desc)
{
    const oxInstructionDesc& d = desc.m_Desc;
    if (!d.m_pFunc || !d.m_szName[0])
        return false;
    // The record is made before the map is touched, so a failed allocation leaves an earlier
    // registration in place.
    Record* record = OX_NEW(0) Record();
    if (!record)
        return false;
    record->m_pFunc = d.m_pFunc;
    record->m_iMin = d.m_iMinParam;
    record->m_iMax = d.m_iMaxParam;
    record->m_pUserData = desc.m_pUserData;
    // The descriptor's fixed-size texts may lack their terminator.
    char text[sizeof(d.m_szHelp) + 1];
    memcpy(text, d.m_szHelp, sizeof(d.m_szHelp));
    text[sizeof(d.m_szHelp)] = 0;
    record->m_strHelp = text;
    char name[sizeof(d.m_szName) + 1];
    memcpy(name, d.m_szName, sizeof(d.m_szName));
    name[sizeof(d.m_szName)] = 0;

    Record*& slot = m_Instructions[LowerName(name)];
    OX_DELETE(slot); // an earlier registration under the same name
    slot = record;
    return true;
}

bool oxInstruction::Register(const oxInstructionDesc& desc)
{
    oxInstructionDescUser withUser;
    withUser.m_Desc = desc;
    withUser.m_pUserData = nullptr;
    return Register(withUser);
}

void oxInstruction::RegisterTable(const oxInstructionDesc* table)
{
    if (!table)
        return;
    // The end mark is the null handler, not the name: a closing entry may carry a name and is
    // still not registered.
    for (; table->m_pFunc; ++table)
        Register(*table);
}

bool oxInstruction::IsRegistered(const char* name) const
{
    return m_Instructions.find(LowerName(name)) != m_Instructions.end();
}

bool oxInstruction::Execute(const oxString& line)
{
    oxVString words;
    oxString word;
    u32 position = 0;
    while (oxString::Tokenize(word, line, position))
        words.push_back(word);
    if (words.empty() || words[0].IsEmpty())
        return false;

    oxInstructionFn handler = nullptr;
    void* userData = nullptr;
    auto found = m_Instructions.find(LowerName(words[0].c_str()));
    if (found != m_Instructions.end())
    {
        const Record* record = found->second;
        // The name is not a parameter: "mgFullScreen 1" has two words and so one parameter. A
        // count out of range fails here without trying the default handler.
        const s32 params = (s32)words.size() - 1;
        if (params < record->m_iMin || (record->m_iMax != -1 && params > record->m_iMax))
            return false;
        // Handler and user data are copied out, since the handler may register its own name again,
        // which deletes this record while it runs.
        handler = record->m_pFunc;
        userData = record->m_pUserData;
    }
    else if (m_pDefault)
        handler = m_pDefault;
    else
        return false;

    // Handlers can nest, so the outer table is put back afterwards rather than null.
    oxInstruction* previous = t_pRunning;
    t_pRunning = this;
    handler(words, userData);
    t_pRunning = previous;
    return true;
}

bool oxInstruction::ExecuteFile(const oxString& path)
{
    // A file that includes itself would otherwise recurse until the stack ends.
    if (t_uIncludeDepth >= E_MAX_INCLUDE_DEPTH)
    {
        OX_ERROR("CORE", "oxInstruction::ExecuteFile: %s is nested more than %u files deep", path.c_str(),
                 (u32)E_MAX_INCLUDE_DEPTH);
        return false;
    }
    std::string content;
    if (!oxFileFunc::ReadWholeFile(path, 0, content))
    {
        // A missing or unreadable file is bad input, not a reason to end the program.
        OX_ERROR("CORE", "Can't read %s", path.c_str());
        return false;
    }
    oxString text(content.c_str());
    text.RemoveComment();
    text.RemoveBlankLines();

    // Counted only after the early returns, so each increment meets its decrement. The outermost
    // file runs at depth 1; with 16 files open, a 17th is refused.
    ++t_uIncludeDepth;
    const char* p = text.c_str();
    while (*p)
    {
        const char* end = strchr(p, '\n');
        // The last line may lack a newline; its length then runs to the end of the text.
        const size_t length = end ? (size_t)(end - p) : strlen(p);
        std::string one(p, length);
        // Dropping '\r' keeps files with CRLF line ends from passing it on in the last word.
        while (!one.empty() && (one.back() == ' ' || one.back() == '\t' || one.back() == '\r'))
            one.pop_back();
        // The result is ignored: a line that fails does not stop the ones after it.
        Execute(oxString(one.c_str()));
        p += length;
        if (*p == '\n')
            ++p;
    }
    --t_uIncludeDepth;
    return true;
}

void oxInstruction::GetHelp(oxString& out) const
{
    std::vector<std::string> lines;
    for (const auto& entry : m_Instructions)
    {
        std::string line = entry.first.c_str();
        // Pads to columns 20 and 32: a 9-letter name gets 11 spaces, then a 7-character range gets
        // 5. Longer names just push the rest right.
        if (line.size() < 20)
            line.append(20 - line.size(), ' ');
        char range[48];
        snprintf(range, sizeof(range), " (%d,%d) ", entry.second->m_iMin, entry.second->m_iMax);
        line += range;
        if (line.size() < 32)
            line.append(32 - line.size(), ' ');
        line += entry.second->m_strHelp.c_str();
        line += '\n';
        lines.push_back(line);
    }
    // The hash map gives no useful order; each line starts with its name, so sorting lines sorts
    // by name.
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& line : lines)
        all += line;
    out = all.c_str();
}

bool oxInstruction::WriteHelp(const oxString& path) const
{
    oxString listing;
    GetHelp(listing);
    oxHDFile file;
    if (!file.Open(path, oxString("wt"), oxPathTypeValues::E_INSTALL))
    {
        OX_ERROR("CORE", "oxInstruction::WriteHelp: can't write %s", path.c_str());
        return false;
    }
    const u32 length = listing.GetLength();
    const bool written = length == 0 || file.Write(listing.c_str(), 1, length) == length;
    // Closing must succeed too before the listing counts as written.
    if (!file.Close(!written) || !written)
    {
        OX_ERROR("CORE", "oxInstruction::WriteHelp: can't write %s", path.c_str());
        return false;
    }
    return true;
}
