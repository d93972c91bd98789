// The links records and the table of every seam after the program's real start-up (the
// composition root that townforge builds, headless, in a child process): every entry is
// filled, or listed as waiting for a library or a class not built yet; the test seams have no
// caller outside tests; and the display's frame steps run in the started game (the night and
// day's start time, the miniquads during a mega shot).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "agGameCommandManager.h"
#include "amaProcessRun.h"
#include "amaFrameSteps.h"
#include "amaSeams.h"
#include "amaStartApplication.h"
#include "amaWireLinks.h"
#include "dbDisplayManager.h"
#include "dbFrameSteps.h"
#include "dbScreenshotManager.h"
#include "ggLightFXManager.h"
#include "ggManager.h"
#include "ggMiniquadsManager.h"
#include "ndManager.h"
#include "oxEnumText.h"
#include "sbSimLinks.h"
#include "scCityAccount.h"
#include "tfD3D11Gl.h"
#include "vcmCommandFactories.h"
#include "vcmECommandType.h"

namespace
{
// The libraries a waiting entry may wait for: those above the simulation that are not built yet.
const char* const kWaitingLibraries[] = {"(gg_gamegraphics)", "(gc_display)", "(gc_view)", "(gc_editor)", "(gc_live)"};

bool NamesAWaitingLibrary(const std::string& provider)
{
    for (const char* library : kWaitingLibraries)
        if (provider.size() >= std::string(library).size() &&
            provider.compare(provider.size() - std::string(library).size(), std::string::npos, library) == 0)
            return true;
    return false;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "; ";
    return text;
}

int WiredScenario()
{
    amaMainApplication* application = StartApplication("");
    const std::vector<std::string> unexpected = amaListUnexpectedEmptyLinks();
    if (!unexpected.empty())
        return Finish(application, TF_CHILD_FAILED(1, "!unexpected.empty()", Join(unexpected)));
    // Every listed entry is one of the records' and is empty: no stale name in the list.
    std::vector<std::string> empty, badProvider;
    for (const cglLinkEntry& entry : amaListLinks())
    {
        const std::string name = std::string(entry.m_pRecord) + ", " + entry.m_pName;
        if (!entry.m_bFilled)
            empty.push_back(name);
        if (!entry.m_bFilled && !NamesAWaitingLibrary(entry.m_pFiller))
            badProvider.push_back(name + " (provider: " + entry.m_pFiller + ")");
    }
    // The empty entries are the waiting ones and those empty by design, no more and no fewer.
    std::vector<std::string> listed = amaListWaitingLinks();
    for (const amaEmptyLink& link : amaListEmptyByDesignLinks())
        listed.push_back(link.m_pName);
    std::sort(listed.begin(), listed.end());
    std::sort(empty.begin(), empty.end());
    if (empty != listed)
        return Finish(application,
                      TF_CHILD_FAILED(2, "empty != listed", "empty: " << Join(empty) << " listed: " << Join(listed)));
    if (!badProvider.empty())
        return Finish(application, TF_CHILD_FAILED(3, "!badProvider.empty()", Join(badProvider)));
    // An entry the program should fill and did not is found, by name.
    sbSimLinks& sim = sbSimLinks::s_Get();
    const auto zoneName = sim.m_pfnZoneName;
    sim.m_pfnZoneName = nullptr;
    const std::vector<std::string> missing = amaListUnexpectedEmptyLinks();
    sim.m_pfnZoneName = zoneName;
    const std::vector<std::string> expected = {"sbSimLinks, zone name (provider: the application entity manager)"};
    if (missing != expected)
        return Finish(application, TF_CHILD_FAILED(4, "missing != expected", Join(missing)));
    return Finish(application, 0);
}
// A city account built in the started program is heard by the graphics root's lighting devices.
int CityBalanceScenario()
{
    amaMainApplication* application = StartApplication("");
    ggManager* root = ggManager::s_GetInstanceIfAny();
    ggLightFXManager* lights = root ? root->GetLightFXManager() : nullptr;
    if (!lights)
        return Finish(application, TF_CHILD_FAILED(1, "lights", "no lighting-device manager in the started program"));
    {
        scCityAccount account;
        account.GetCashFlowSignal()(-250.0);
        if (lights->GetBalance() != -250.0)
            return Finish(application, TF_CHILD_FAILED(2, "lights->GetBalance() == -250.0", lights->GetBalance()));
    }
    return Finish(application, 0);
}

// The sample city as the run command plays it, in a small window.
const char* const kSampleCity = "Game/StartCity=Data/Level/Sample/City.cfg Game/CityScripts=Data/Level/Sample "
                                "Game/RandomSeed=88 Application/ScreenWidth=320 Application/ScreenHeight=240";

void RunFrames(amaMainApplication* application, u32 frames)
{
    for (u32 i = 0; i < frames; ++i)
        application->Frame(false);
}

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether a source file belongs to the tests (their folders, the test support, benchmarks, fuzzing).
bool IsTestSource(const std::filesystem::path& file)
{
    for (const auto& part : file)
        if (part == "tests" || part == "TestSupport" || part == "bench" || part == "fuzz")
            return true;
    return false;
}

// The indented lines of the program's sources (Game and Platform, without the tests), read once.
struct SourceLine
{
    std::string m_sFile;
    std::string m_sText;
};
const std::vector<SourceLine>& ProgramLines()
{
    static std::vector<SourceLine> s_vLines;
    if (!s_vLines.empty())
        return s_vLines;
    for (const char* root : {"Game", "Platform"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::filesystem::path(TF_SOURCE_DIR) / root))
        {
            const std::filesystem::path& file = entry.path();
            const std::string extension = file.extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h") || IsTestSource(file))
                continue;
            const std::string name = std::filesystem::relative(file, TF_SOURCE_DIR).string();
            std::istringstream lines(ReadText(file));
            for (std::string line; std::getline(lines, line);)
                if (!line.empty() && (line[0] == ' ' || line[0] == '\t'))
                    s_vLines.push_back({name, line});
        }
    return s_vLines;
}

// The program's lines that call the setter: a member or qualified call "x.Name(", "x->Name(" or
// "X::Name(" on an indented line (a line that starts at its first column with "X::Name(" defines
// it).
std::vector<std::string> CallersOutsideTests(const std::string& name)
{
    const std::string call = name + "(";
    std::vector<std::string> out;
    for (const SourceLine& line : ProgramLines())
        for (size_t at = line.m_sText.find(call); at != std::string::npos; at = line.m_sText.find(call, at + 1))
        {
            const std::string before = line.m_sText.substr(0, at);
            const auto endsWith = [&](const char* tail) {
                const size_t n = std::char_traits<char>::length(tail);
                return before.size() >= n && before.compare(before.size() - n, n, tail) == 0;
            };
            if (endsWith(".") || endsWith("->") || endsWith("::"))
            {
                out.push_back(line.m_sFile + ": " + line.m_sText);
                break;
            }
        }
    return out;
}

// Whether the source calls the setter: "x.Name(", "x->Name(" or "X::Name(".
bool CallsIn(const char* file, const std::string& name)
{
    const std::string text = ReadText(std::filesystem::path(TF_SOURCE_DIR) / file);
    for (const char* before : {".", "->", "::"})
        if (text.find(before + name + "(") != std::string::npos)
            return true;
    return false;
}

// ---- The seams the program's headers declare, found by their shape.

bool IsWordChar(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

// A header's text without comments and string literals, its white space runs made one space.
std::string Flattened(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text.compare(i, 2, "//") == 0)
            i = std::min(text.find('\n', i), text.size()) - 1;
        else if (text.compare(i, 2, "/*") == 0)
            i = std::min(text.find("*/", i + 2), text.size() - 2) + 1;
        else if (text[i] == '\'' && i + 2 < text.size() && (text[i + 2] == '\'' || text[i + 1] == '\\'))
        {
            // A character literal: its quote or brace is no text.
            i = std::min(text.find('\'', i + (text[i + 1] == '\\' ? 3 : 2)), text.size() - 1);
            out += "' '";
        }
        else if (text[i] == '"')
        {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                i += text[i] == '\\' ? 1 : 0;
            out += "\"\"";
        }
        else if (std::isspace((unsigned char)text[i]))
        {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        }
        else
            out += text[i];
    }
    return out;
}

// The statements of a flattened text: the pieces between ';', '{' and '}'.
std::vector<std::string> Statements(const std::string& flat)
{
    std::vector<std::string> out(1);
    for (char c : flat)
        if (c == ';' || c == '{' || c == '}')
            out.emplace_back();
        else
            out.back() += c;
    return out;
}

// The identifier that starts at or after position at.
std::string WordAt(const std::string& text, size_t at)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    size_t end = at;
    while (end < text.size() && IsWordChar(text[end]))
        ++end;
    return text.substr(at, end - at);
}

bool HasCallableShape(const std::string& type)
{
    return type.find("function<") != std::string::npos || type.find("(*") != std::string::npos ||
           type.find("( *") != std::string::npos;
}

// A type name the statement declares callable: "typedef R (*Name)(...)", "typedef
// std::function<...> Name", "using Name = std::function<...>" or "using Name = R (*)(...)".
std::string CallableTypeName(const std::string& statement)
{
    const size_t typedefAt = statement.find("typedef ");
    if (typedefAt != std::string::npos && (typedefAt == 0 || !IsWordChar(statement[typedefAt - 1])))
    {
        const std::string rest = statement.substr(typedefAt);
        const size_t pointer = rest.find("(*");
        if (pointer != std::string::npos)
            return WordAt(rest, pointer + 2);
        if (rest.find("function<") == std::string::npos)
            return "";
        size_t end = rest.size();
        while (end > 0 && !IsWordChar(rest[end - 1]))
            --end;
        size_t begin = end;
        while (begin > 0 && IsWordChar(rest[begin - 1]))
            --begin;
        return rest.substr(begin, end - begin);
    }
    const size_t usingAt = statement.find("using ");
    if (usingAt == std::string::npos || (usingAt > 0 && IsWordChar(statement[usingAt - 1])))
        return "";
    const std::string name = WordAt(statement, usingAt + 6);
    const size_t equals = statement.find('=', usingAt);
    return equals != std::string::npos && HasCallableShape(statement.substr(equals)) ? name : "";
}

// The parameters of a declaration, from the text after its opening parenthesis.
std::vector<std::string> Parameters(const std::string& rest)
{
    std::vector<std::string> out(1);
    int depth = 0;
    for (char c : rest)
    {
        if (c == '<' || c == '(')
            ++depth;
        else if ((c == '>' || c == ')') && depth-- == 0)
            break;
        else if (c == ',' && depth == 0)
        {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// A parameter's type: the text before "=" without its trailing name, "const", "&" and blanks.
std::string ParameterType(std::string parameter)
{
    parameter = parameter.substr(0, parameter.find('='));
    while (!parameter.empty() && parameter.back() == ' ')
        parameter.pop_back();
    size_t name = parameter.size();
    while (name > 0 && IsWordChar(parameter[name - 1]))
        --name;
    if (name > 0 && name < parameter.size() && parameter.find_first_not_of(' ') < name)
        parameter.erase(name);
    std::string type;
    for (size_t i = 0; i < parameter.size(); ++i)
        if (parameter.compare(i, 5, "const") == 0 && (i == 0 || !IsWordChar(parameter[i - 1])) &&
            (i + 5 == parameter.size() || !IsWordChar(parameter[i + 5])))
            i += 4;
        else if (parameter[i] != '&' && parameter[i] != ' ')
            type += parameter[i];
    return type;
}

const char* const kSetterEndings[] = {"Function", "Functions", "Callback", "Callbacks", "Hook",
                                      "Hooks",    "Sink",      "Filter",   "Source",    "Maker"};

bool IsSetterName(const std::string& name)
{
    if (name.rfind("Set", 0) != 0 && name.rfind("s_Set", 0) != 0)
        return false;
    for (const char* ending : kSetterEndings)
    {
        const std::string tail(ending);
        if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

struct DeclaredSetter
{
    std::string m_sName;
    std::string m_sHeader;
    std::vector<std::string> m_vTypes;
};

// What the program's headers (Game and Platform, outside the tests' folders) declare: the links
// records, the callable type names, and the declarations named like a setter.
struct DeclaredSeams
{
    std::vector<std::string> m_vRecords;
    std::vector<std::string> m_vCallableTypes;
    std::vector<DeclaredSetter> m_vSetters;
};

void ReadHeader(const std::string& header, const std::string& text, DeclaredSeams& out)
{
    const std::string flat = Flattened(text);
    for (size_t at = flat.find("& s_Get()"); at != std::string::npos; at = flat.find("& s_Get()", at + 1))
    {
        size_t begin = at;
        while (begin > 0 && IsWordChar(flat[begin - 1]))
            --begin;
        const std::string record = flat.substr(begin, at - begin);
        if (begin >= 7 && flat.compare(begin - 7, 7, "static ") == 0 && record.size() > 5 &&
            record.compare(record.size() - 5, 5, "Links") == 0)
            out.m_vRecords.push_back(record);
    }
    for (const std::string& statement : Statements(flat))
    {
        const std::string type = CallableTypeName(statement);
        if (!type.empty())
            out.m_vCallableTypes.push_back(type);
        for (size_t at = statement.find("Set"); at != std::string::npos; at = statement.find("Set", at + 1))
        {
            const size_t begin = at >= 2 && statement.compare(at - 2, 2, "s_") == 0 ? at - 2 : at;
            if (begin > 0 && IsWordChar(statement[begin - 1]))
                continue;
            const std::string name = WordAt(statement, begin);
            const size_t open = begin + name.size();
            if (!IsSetterName(name) || open >= statement.size() || statement[open] != '(')
                continue;
            // A declaration has its return type before it; a call has '.', "->" or "::".
            size_t before = begin;
            while (before > 0 && statement[before - 1] == ' ')
                --before;
            if (before == 0 || statement[before - 1] == '.' || statement[before - 1] == ':' ||
                statement[before - 1] == '(' || statement[before - 1] == ',' || statement[before - 1] == '=' ||
                statement[before - 1] == '!' ||
                (statement[before - 1] == '>' && before >= 2 && statement[before - 2] == '-'))
                continue;
            DeclaredSetter setter{name, header, {}};
            for (const std::string& parameter : Parameters(statement.substr(open + 1)))
                setter.m_vTypes.push_back(ParameterType(parameter));
            out.m_vSetters.push_back(setter);
        }
    }
}

const DeclaredSeams& ProgramSeams()
{
    static DeclaredSeams s_Seams;
    static bool s_bRead = false;
    if (s_bRead)
        return s_Seams;
    s_bRead = true;
    for (const char* root : {"Game", "Platform"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::filesystem::path(TF_SOURCE_DIR) / root))
            if (entry.is_regular_file() && entry.path().extension() == ".h" && !IsTestSource(entry.path()))
                ReadHeader(std::filesystem::relative(entry.path(), TF_SOURCE_DIR).string(), ReadText(entry.path()),
                           s_Seams);
    return s_Seams;
}

// Whether a parameter type is callable: a std::function or boost::function, a function pointer,
// or a name the headers declare as one (a nested name is looked up by its last part).
bool IsCallableType(const std::string& type, const std::vector<std::string>& callableNames)
{
    if (type.rfind("std::function<", 0) == 0 || type.rfind("boost::function<", 0) == 0 ||
        type.find("(*") != std::string::npos)
        return true;
    std::string name = type;
    const size_t scope = name.rfind("::");
    if (scope != std::string::npos)
        name = name.substr(scope + 2);
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsWordChar))
        return false;
    return std::find(callableNames.begin(), callableNames.end(), name) != callableNames.end();
}

// The setters of a callable the headers declare, as "name (header)".
std::vector<std::string> DeclaredCallableSetters(const DeclaredSeams& seams)
{
    std::vector<std::string> out;
    for (const DeclaredSetter& setter : seams.m_vSetters)
        if (std::any_of(setter.m_vTypes.begin(), setter.m_vTypes.end(),
                        [&](const std::string& type) { return IsCallableType(type, seams.m_vCallableTypes); }))
            out.push_back(setter.m_sName + " (" + setter.m_sHeader + ")");
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Every row of the table in the started sample city: a row the game fills holds its object, a
// waiting row holds none (a class that landed leaves the list), every command type a tool posts
// without a class is refused by the running command manager, a type with a class has its
// prototype, each test seam has no caller outside tests and each filled setter is called where
// the table says.
int SeamTableScenario()
{
    amaMainApplication* application = StartApplication(kSampleCity);
    RunFrames(application, 20);
    std::vector<std::string> wrong;
    for (const amaSeamRow& row : amaListSeams())
    {
        if (row.m_eState == amaESeamState_FILLED && !row.m_bFilled)
            wrong.push_back("empty: " + row.m_sKind + " " + row.m_sName);
        if (row.m_eState == amaESeamState_WAITING && row.m_bFilled)
            wrong.push_back("listed as waiting but filled: " + row.m_sKind + " " + row.m_sName);
        if (row.m_eState == amaESeamState_EMPTY_BY_DESIGN && row.m_bFilled)
            wrong.push_back("empty by design but filled: " + row.m_sKind + " " + row.m_sName);
    }
    if (!wrong.empty())
        return Finish(application, TF_CHILD_FAILED(1, "wrong.empty()", Join(wrong)));

    const agGameCommandManager* commands = agGameCommandManager::s_GetGameInstance();
    if (!commands)
        return Finish(application, TF_CHILD_FAILED(2, "commands", "no game command manager"));
    for (u32 id = 0; id < (u32)vcmECommandType_COUNT; ++id)
        if (vcmCommandFactories::s_Get(id) && !commands->GetPrototype(id))
            wrong.push_back("no prototype for the factory of " + std::to_string(id));
    for (const vcmCommandFactories::ToolPost& post : vcmCommandFactories::s_GetToolPosts())
        if (!vcmCommandFactories::s_Get(post.m_uType) && !commands->IsRefused(post.m_uType))
            wrong.push_back(std::string(post.m_pTool) + " posts " + std::to_string(post.m_uType) + ", not refused");
    if (!wrong.empty())
        return Finish(application, TF_CHILD_FAILED(3, "wrong.empty()", Join(wrong)));

    for (const amaSetterSeam& setter : amaListSetterSeams())
    {
        const std::vector<std::string> callers = CallersOutsideTests(setter.m_pName);
        if (setter.m_eState == amaESeamState_TEST)
        {
            for (const std::string& caller : callers)
                wrong.push_back(std::string("test seam ") + setter.m_pName + " called by " + caller);
            if (ReadText(std::filesystem::path(TF_SOURCE_DIR) / setter.m_pHeader).find("Test seam") ==
                std::string::npos)
                wrong.push_back(std::string(setter.m_pHeader) + " does not mark " + setter.m_pName + " a test seam");
            if (!CallsIn(setter.m_pFile, setter.m_pName))
                wrong.push_back(std::string("test seam ") + setter.m_pName + " is not called in " + setter.m_pFile);
        }
        else
        {
            const std::string prefix = std::string(setter.m_pFile) + ": ";
            bool found = false;
            for (const std::string& caller : callers)
                found = found || caller.rfind(prefix, 0) == 0;
            if (!found)
                wrong.push_back(std::string(setter.m_pName) + " is not called in " + setter.m_pFile);
        }
    }
    if (!wrong.empty())
        return Finish(application, TF_CHILD_FAILED(4, "wrong.empty()", Join(wrong)));
    return Finish(application, 0);
}

// A frame step taken from the started game is named at once as a seam left empty, and the
// start-up's report gives it one Warning.
int EmptyFrameStepScenario()
{
    amaMainApplication* application = StartApplication(kSampleCity);
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    if (!display)
        return Finish(application, TF_CHILD_FAILED(1, "display", "no display manager"));
    const dbFrameSteps wired = display->GetFrameSteps();
    dbFrameSteps emptied = wired;
    emptied.m_pMiniquads = nullptr;
    display->SetFrameSteps(emptied);
    const std::vector<std::string> empty = amaListSeamsLeftEmpty();
    std::string warnings;
    size_t count = 0;
    {
        tfRecordingLog log;
        amaLogSeams();
        count = log.Count(oxLogType_WARNING);
        for (const tfRecordingLog::Record& record : log.m_Records)
            warnings += record.m_sText + "; ";
    }
    display->SetFrameSteps(wired);
    const std::string expected =
        "frame step miniquads (filled by: the composition root's adapter over the graphics root (amaFrameSteps))";
    if (empty != std::vector<std::string>{expected})
        return Finish(application, TF_CHILD_FAILED(2, "empty == {expected}", Join(empty)));
    if (count != 1 || warnings.find("Seam left empty: " + expected) == std::string::npos)
        return Finish(application, TF_CHILD_FAILED(3, "one Warning naming the step", warnings));
    if (!amaListSeamsLeftEmpty().empty())
        return Finish(application,
                      TF_CHILD_FAILED(4, "amaListSeamsLeftEmpty().empty()", Join(amaListSeamsLeftEmpty())));
    return Finish(application, 0);
}

// The display's start sets the graphics root's night and day to the start time 30.0 (within
// its day) through the step the composition root handed it.
int NightDayStartScenario()
{
    amaMainApplication* application = StartApplication(kSampleCity);
    ggManager* root = ggManager::s_GetInstanceIfAny();
    ndManager* nightDay = root ? root->GetNightDayManager() : nullptr;
    if (!nightDay)
        return Finish(application, TF_CHILD_FAILED(1, "nightDay", "no night-and-day manager"));
    const f32 length = nightDay->GetDayLength();
    const f32 expected = length > 0.f ? std::fmod(30.f, length) : 30.f;
    if (!(expected > 0.f) || std::fabs(nightDay->GetTimeOfDay() - expected) > 1e-4f)
        return Finish(application, TF_CHILD_FAILED(2, "time of day == 30.0 in its day",
                                                   nightDay->GetTimeOfDay() << " (day " << length << ")"));
    return Finish(application, 0);
}

// The wired miniquad step with a look at the graphics root's manager after each of its calls.
class WatchedMiniquads : public dbIMiniquadStep
{
public:
    explicit WatchedMiniquads(dbIMiniquadStep* wired) : m_pWired(wired) {}
    void SwitchOff(f32 distance) override
    {
        m_pWired->SwitchOff(distance);
        ++m_uCalls;
        if (const ggMiniquadsManager* quads = ggMiniquadsManager::s_GetInstance())
            for (u32 entry = 0; entry < ggMiniquadsManager::E_ENTRY_COUNT; ++entry)
            {
                const ggMiniquadsManager::Entry& now = quads->Get((ggMiniquadsManager::EEntry)entry);
                if (now.m_bForce || now.m_fDistance != 10000.f || now.m_fSquaredDistance != 10000.f * 10000.f)
                    ++m_uNotOff;
            }
        else
            ++m_uNotOff;
    }
    dbIMiniquadStep* m_pWired;
    u32 m_uCalls = 0;
    u32 m_uNotOff = 0;
};

// Every frame of a mega shot has both miniquad entries of the graphics root switched off at
// 10000.0 by the step the composition root wired; when the shot is written they are back as
// they were.
int MegaShotMiniquadsScenario(const std::filesystem::path& home)
{
    // The shot and the logs go below a home of the test's own.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_PICTURES_DIR", (home / "Pictures").c_str(), 1);
    setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
    amaMainApplication* application = StartApplication(kSampleCity);
    RunFrames(application, 5);
    ggMiniquadsManager* quads = ggMiniquadsManager::s_GetInstance();
    dbDisplayManager* display = dbDisplayManager::s_FindInstance();
    dbScreenshotManager* shots = display ? display->GetScreenshotManager() : nullptr;
    if (!quads || !shots || !display->GetFrameSteps().m_pMiniquads)
        return Finish(application, TF_CHILD_FAILED(1, "quads && shots && step", "no miniquads, shots or step"));
    const dbFrameSteps wired = display->GetFrameSteps();
    WatchedMiniquads watched(wired.m_pMiniquads);
    dbFrameSteps steps = wired;
    steps.m_pMiniquads = &watched;
    display->SetFrameSteps(steps);
    ggMiniquadsManager::Entry before[ggMiniquadsManager::E_ENTRY_COUNT];
    for (u32 entry = 0; entry < ggMiniquadsManager::E_ENTRY_COUNT; ++entry)
        before[entry] = quads->Get((ggMiniquadsManager::EEntry)entry);
    if (before[0].m_fDistance == 10000.f || before[1].m_fDistance == 10000.f)
        return Finish(application, TF_CHILD_FAILED(2, "a distance before the shot", before[0].m_fDistance));
    RunFrames(application, 2);
    const u32 callsBefore = watched.m_uCalls;
    if (!shots->TakeMegaScreenshot(oxString("Screenshots/wiringmega.png"), false, false, false))
        return Finish(application, TF_CHILD_FAILED(3, "TakeMegaScreenshot", "refused"));
    for (u32 frame = 0; frame < 50 && shots->IsMegaShotInProgress(); ++frame)
        RunFrames(application, 1);
    display->SetFrameSteps(wired);
    if (shots->IsMegaShotInProgress())
        return Finish(application, TF_CHILD_FAILED(4, "the shot ends", watched.m_uCalls));
    if (callsBefore != 0 || watched.m_uCalls == 0 || watched.m_uNotOff != 0)
        return Finish(application, TF_CHILD_FAILED(5, "switched off in the shot's frames only",
                                                   callsBefore << " calls before, " << watched.m_uCalls
                                                               << " in the shot, " << watched.m_uNotOff << " not off"));
    for (u32 entry = 0; entry < ggMiniquadsManager::E_ENTRY_COUNT; ++entry)
    {
        const ggMiniquadsManager::Entry& now = quads->Get((ggMiniquadsManager::EEntry)entry);
        if (now.m_bForce != before[entry].m_bForce || now.m_fDistance != before[entry].m_fDistance)
            return Finish(application, TF_CHILD_FAILED(6, "back as before the shot",
                                                       "entry " << entry << ": " << now.m_fDistance << " instead of "
                                                                << before[entry].m_fDistance));
    }
    return Finish(application, 0);
}

// Whether a GL context can be made, asked in a child process: the check starts the GL driver's
// threads, which must not be in the process the death tests fork from.
bool GlInAChild()
{
    const pid_t child = fork();
    if (child == 0)
    {
        std::string why;
        _exit(tfD3D11GlAvailable(&why) ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

TEST(WiringDeathTest, EverySeamOfTheStartedSampleCityIsFilledWaitingOrATestSeam)
{
    EXPECT_EXIT(std::exit(SeamTableScenario()), ::testing::ExitedWithCode(0), "");
}

TEST(WiringDeathTest, AFrameStepLeftEmptyIsNamedOnceAsAWarning)
{
    EXPECT_EXIT(std::exit(EmptyFrameStepScenario()), ::testing::ExitedWithCode(0), "");
}

TEST(WiringDeathTest, TheStartedGameShowsTheNightAndDayStartTime)
{
    EXPECT_EXIT(std::exit(NightDayStartScenario()), ::testing::ExitedWithCode(0), "");
}

TEST(WiringDeathTest, AMegaShotSwitchesTheMiniquadsOffAndBack)
{
    if (!GlInAChild())
        GTEST_SKIP() << "no GL 4.5 context here";
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "tf_wiring_mega";
    EXPECT_EXIT(std::exit(MegaShotMiniquadsScenario(home)), ::testing::ExitedWithCode(0), "");
    std::filesystem::remove_all(home);
}

TEST(WiringDeathTest, ACityAccountsBalanceReachesTheLightingDevices)
{
    EXPECT_EXIT(std::exit(CityBalanceScenario()), ::testing::ExitedWithCode(0), "");
}

TEST(WiringDeathTest, EveryLinkOfTheStartedProgramIsFilledOrListedAsWaiting)
{
    EXPECT_EXIT(std::exit(WiredScenario()), ::testing::ExitedWithCode(0), "");
}

// The run command's play of the sample city, as the game runs it in its own process (two months,
// the level shot at quit, the save): its log has no Error and no Assert, from the start to the
// exit, and no line of classes waiting for their subsystems (none waits).
TEST(Wiring, TheSampleCityRunLogsNoErrorNoAssertAndNoLineOfWaitingClasses)
{
    ProcessRun run("wiring_sample_city_log");
    run.CopyData();
    const RunResult result =
        run.Run({"Platform/QuitAfterTurns=2", "PluginEngineSim/TurnReport=1", "Game/RandomSeed=88",
                 "Game/CityFolder=Saves", "Game/SaveCityAtQuit=Sample.sav", "Game/LevelShotAtQuit=2",
                 "Application/ScreenWidth=320", "Application/ScreenHeight=240"});
    EXPECT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    std::vector<std::string> bad;
    size_t waiting = 0;
    std::istringstream lines(result.m_sLog);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.find("\tError") != std::string::npos || line.find("\tAssert") != std::string::npos)
            bad.push_back(line);
        if (line.find("Classes waiting for their subsystems: ") != std::string::npos)
        {
            ++waiting;
            EXPECT_NE(std::string::npos, line.find("\tInfo")) << line;
        }
    }
    EXPECT_TRUE(bad.empty()) << Join(bad);
    EXPECT_EQ(0u, waiting) << result.m_sLog;
    // The log runs to the engine's shutdown, past the graphics root's exit and its instancing.
    EXPECT_NE(std::string::npos, result.m_sLog.find("Shutdown: engine")) << result.m_sLog;
}

// The seams the program's headers declare, found by their shape, are each in the seam table:
// - a links record is a struct or class whose name ends in "Links" and that declares
//   "static <its name>& s_Get()", one record shared by the whole process; the table lists its
//   entries (amaListLinks);
// - a setter of a callable is a function named "Set..." or "s_Set..." that ends in Function(s),
//   Callback(s), Hook(s), Sink, Filter, Source or Maker and has a callable parameter: a
//   std::function or boost::function, a function pointer, or a type name that a header of the
//   program declares as one of these (typedef or using); the table holds a row of that name and
//   header (amaListSetterSeams).
// The headers are those of Game and Platform outside the tests' folders, read without their
// comments. A setter nothing in the game calls is a row of the table only as a test seam, which
// the other test holds to its test and its header's mark.
TEST(Wiring, EverySeamTheHeadersDeclareIsInTheSeamTable)
{
    const DeclaredSeams& seams = ProgramSeams();
    std::vector<std::string> records;
    for (const cglLinkEntry& entry : amaListLinks())
        records.push_back(entry.m_pRecord);
    std::vector<std::string> missing;
    for (const std::string& record : seams.m_vRecords)
        if (std::find(records.begin(), records.end(), record) == records.end())
            missing.push_back("links record " + record);
    std::vector<std::string> rows;
    for (const amaSetterSeam& setter : amaListSetterSeams())
        rows.push_back(std::string(setter.m_pName) + " (" + setter.m_pHeader + ")");
    const std::vector<std::string> declared = DeclaredCallableSetters(seams);
    for (const std::string& setter : declared)
        if (std::find(rows.begin(), rows.end(), setter) == rows.end())
            missing.push_back("setter " + setter);
    EXPECT_TRUE(missing.empty()) << Join(missing);
    // The rule finds what it states: the records, and setters of each kind of callable.
    for (const char* record : {"cglLinks", "sbSimLinks", "dbDisplayLinks", "vbViewLinks", "pesViewLinks", "lbLiveLinks",
                               "mgEngineBankLinks"})
        EXPECT_NE(seams.m_vRecords.end(), std::find(seams.m_vRecords.begin(), seams.m_vRecords.end(), record))
            << record;
    for (const char* expected : {"SetPreviewFunction (Game/Dev/GameClient/Sim/SimLayer/slaLayerTransportManager.h)",
                                 "SetAvatarEditorSceneCallback (Game/Dev/GameGraphics/ggManager.h)",
                                 "SetCallback (Platform/Libs/viRiv/SceneGraph/sgActor.h)",
                                 "SetKeyFilter (Game/Dev/GameClient/View/ViewInterface/vinInterfaceManager.h)",
                                 "SetAccelerationCallbacks (Game/Dev/GameClient/Core/CoreGameLoop/cglTimer.h)"})
        EXPECT_NE(declared.end(), std::find(declared.begin(), declared.end(), expected)) << expected;
}

// The rule read on a small header: a record, each kind of callable parameter, and what it leaves
// out (a call, a comment, a setter of a plain value).
TEST(Wiring, TheSeamRuleReadsDeclarationsNotCallsCommentsOrValues)
{
    DeclaredSeams seams;
    ReadHeader("x.h", R"(
struct xLinks
{
    static xLinks& s_Get();
};
class xThing
{
public:
    typedef void (*DoneFn)(int value);
    using Picker = std::function<int(const char*)>;
    typedef std::function<void()>
        Listener;
    void SetDoneCallback(DoneFn done);
    void SetPickSource(const Picker& picker) { m_Picker = picker; }
    static void s_SetListenerHook(Listener listener, void* user = nullptr);
    void SetInlineFilter(const std::function<bool(int, int)>& filter);
    void SetRawSink(void (*sink)(const char*));
    // void SetCommentedSource(const Picker& picker);
    void SetNameSource(const char* name);
    void SetCountFilter(int count) { m_Other.SetDoneCallback(nullptr); }
};
)",
               seams);
    EXPECT_EQ(std::vector<std::string>{"xLinks"}, seams.m_vRecords);
    EXPECT_EQ((std::vector<std::string>{"SetDoneCallback (x.h)", "SetInlineFilter (x.h)", "SetPickSource (x.h)",
                                        "SetRawSink (x.h)", "s_SetListenerHook (x.h)"}),
              DeclaredCallableSetters(seams));
}
