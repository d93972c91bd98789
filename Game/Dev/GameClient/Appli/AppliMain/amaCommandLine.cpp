/*
 * Turns process arguments into a property tree of texts. Parse splits the command line, cuts each
 * argument at its first "=", checks the name as a property path and stores the value; an argument
 * that fails a step is logged and the loop goes on. GetOption uses the same two splits on the live
 * command line but touches no tree, so it needs neither an object nor an earlier Parse.
 */
#include "amaCommandLine.h"

#include "cbPools.h"
#include "mpBasePropertySet.h"
#include "mpGenre.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxString.h"
#include "tfWin32.h"

namespace
{
const char* const kCommandLineModule = "APPLI";

// The process's arguments after the program, split with the system's rules. The split
// array is freed with the object.
class amaArgumentList
{
public:
    explicit amaArgumentList(const char16_t* commandLine)
    {
        // A null command line or a failed split ends with a count of 0, so loops over the
        // arguments need no null test.
        m_pArgs = commandLine ? CommandLineToArgvW(commandLine, &m_iCount) : nullptr;
        if (!m_pArgs)
            m_iCount = 0;
    }
    ~amaArgumentList()
    {
        // The system returns the array and its strings as one block, so one LocalFree releases
        // both, and pointers from Get end with this object.
        if (m_pArgs)
            LocalFree(m_pArgs);
    }
    amaArgumentList(const amaArgumentList&) = delete;
    amaArgumentList& operator=(const amaArgumentList&) = delete;

    s32 GetCount() const { return m_iCount; }
    const char16_t* Get(s32 i) const { return m_pArgs[i]; }

private:
    LPWSTR* m_pArgs = nullptr;
    int m_iCount = 0;
};
} // namespace

amaCommandLine::amaCommandLine() : m_pSet(OX_NEW(E_POOL_PROPERTIES) mpPropertyTree())
{
    if (m_pSet)
        m_pSet->CreateRoot();
}

amaCommandLine::~amaCommandLine()
{
    OX_DELETE(m_pSet);
    m_pSet = nullptr;
}

bool amaCommandLine::SplitArgument(const char16_t* argument, oxString& name, oxString& value)
{
    name.Clear();
    value.Clear();
    if (!argument)
        return false;
    oxString narrow;
    for (const char16_t* p = argument; *p; ++p)
    {
        // U+0141 keeps 0x41 and reads as "A"; U+0100 has the low byte 0 and becomes "?".
        const char low = (char)(u8)((u32)*p & 0xFFu);
        narrow.AppendChar(low ? low : '?');
    }
    const s32 equals = narrow.Find("=");
    if (equals < 0)
    {
        name = narrow;
        return false;
    }
    // For "A/B=x=y" equals is 3: the name is "A/B" and the value "x=y".
    name.Assign(narrow, 0, (u32)equals);
    value.Assign(narrow, (u32)equals + 1, narrow.GetLength());
    return true;
}

void amaCommandLine::Parse(const char16_t* commandLine)
{
    if (!m_pSet)
        return;
    m_pSet->ResetTree();

    amaArgumentList args(commandLine);
    for (s32 i = 1; i < args.GetCount(); ++i)
    {
        oxString name;
        oxString value;
        if (!SplitArgument(args.Get(i), name, value))
        {
            OX_WARNING(kCommandLineModule,
                       "amaCommandLine::Parse: argument \"%s\" is not of the form name=value, ignored", name.c_str());
            continue;
        }
        oxString key;
        // The key is not used afterwards; the call serves as the test that the name is a valid
        // path before a node is made.
        if (!mpBasePropertySet::s_MakeFindKey(name.c_str(), key))
        {
            OX_WARNING(kCommandLineModule, "amaCommandLine::Parse: \"%s\" is not a setting name, argument ignored",
                       name.c_str());
            continue;
        }
        mpProperty* node = m_pSet->AddVariable(name.c_str(), (oxString*)nullptr, 0);
        mpBaseVariable* variable = node ? node->GetRawVariable() : nullptr;
        if (!variable || !variable->FromString(value))
            OX_ERROR(kCommandLineModule, "amaCommandLine::Parse: can't store argument \"%s\"", name.c_str());
    }
}

oxString amaCommandLine::GetOption(const char* name)
{
    oxString result;
    if (!name)
        return result;
    amaArgumentList args(GetCommandLineW());
    for (s32 i = 1; i < args.GetCount(); ++i)
    {
        oxString argName;
        oxString value;
        // The first match wins here, while in Parse the last one does: with "A=1 A=2" this returns
        // "1" and the tree holds "2".
        if (SplitArgument(args.Get(i), argName, value) && argName.EqualsNoCase(name))
        {
            result = value;
            break;
        }
    }
    return result;
}
