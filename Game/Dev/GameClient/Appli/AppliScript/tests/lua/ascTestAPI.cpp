/*
 * Gives the Lua tests a Test table with which a case echoes values through the binding, reads the
 * recorded log, drives the script manager, compares the script surface with golden files and acts
 * on a running city. The constructor takes the log and the application, and Register then binds
 * the functions. The object keeps what calls share: the buffers behind returned text pointers, the
 * network peer and the mounted packs. City functions such as Step, Spawn and JoinCompany first
 * pass ControllerOf, which throws when no city runs. Bad arguments and missing managers are mostly
 * reported by throwing a LuaException.
 */
#include "ascTestAPI.h"
#include "ascTestLayers.h"
#include "ascTestTransit.h"
#include "ascTestTrafficStops.h"
#include "ascTestAvatar3D.h"
#include "ascTestChatLive.h"
#include "ascTestMainTables.h"
#include "ascTestAvatarEditor.h"
#include "ascTestDisplayDebug.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "aenEntityManager.h"
#include "ascCityAPI.h"
#include "ascEntAPI.h"
#include "amaAchievementManager.h"
#include "amaHeadlessRun.h"
#include "amaMainApplication.h"
#include "amaMainController.h"
#include "amaSchedulerManager.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "cglTimer.h"
#include "sbCoEntityPosition.h"
#include "sgmCityGemsManager.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "sgmPsCompany.h"
#include "sltLayoutMarker.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRoutePortal.h"
#include "stTransportRouteManager.h"
#include "scnCoConstructionState.h"
#include "ascScriptManager.h"
#include "csScriptDoc.h"
#include "oxFilePack.h"
#include "oxFileSystem.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "tfSteamControl.h"
#include "ascTestJson.h"
#include "csLuaState.h"
#include "netPyPeer.h"
#include "vknRequestID.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
// Living objects constructed and not yet destroyed; Alive hands this to the script.
int s_iAlive = 0;
// Counts itself in and out, so a destructor skipped while an exception crosses the binding shows
// up as a count that stays above zero.
struct Living
{
    Living() { ++s_iAlive; }
    ~Living() { --s_iAlive; }
};

// Test.WString(text): the wide form of 8-bit text (Lua has no wide literal).
int WString(lua_State* L)
{
    // The length comes from Lua, so zero bytes inside the text are kept. An argument that is
    // neither a string nor a number raises a Lua error here, before anything is allocated.
    size_t n = 0;
    const char* text = luaL_checklstring(L, 1, &n);
    // The block is a userdata and so belongs to Lua's collector: if the push below raises an
    // error, which may jump past this frame, nothing leaks. For "abc" it holds 4 units, the last
    // one for the terminator.
    char16_t* block = static_cast<char16_t*>(lua_newuserdata(L, (n + 1) * sizeof(char16_t)));
    // Widens byte by byte and decodes no UTF-8. The cast to unsigned char matters where char is
    // signed: byte 0xE9 becomes 0x00E9 instead of 0xFFE9.
    for (size_t i = 0; i < n; ++i)
        block[i] = char16_t(static_cast<unsigned char>(text[i]));
    block[n] = 0;
    lua_pushlwstring(L, block, n);
    // The userdata still lies below the string on the stack; returning 1 hands only the string to
    // the caller.
    return 1;
}
} // namespace

// Both test levels pass the address of a local log, which must outlive this object. Without an
// application the functions that need a city throw.
ascTestAPI::ascTestAPI(tfRecordingLog* log, amaMainApplication* city) : m_pLog(log), m_pCity(city) {}

ascTestAPI::~ascTestAPI() = default; // the mounted packs go with it

// Binds the member functions first, then the probe groups, then the plain C functions, and leaves
// the result to the base class.
bool ascTestAPI::Register()
{
    RegisterTable("Test");
    RegisterFunction("Test", "Int", &ascTestAPI::Int);
    RegisterFunction("Test", "UInt", &ascTestAPI::UInt);
    RegisterFunction("Test", "Float", &ascTestAPI::Float);
    RegisterFunction("Test", "Double", &ascTestAPI::Double);
    RegisterFunction("Test", "Bool", &ascTestAPI::Bool);
    RegisterFunction("Test", "Text", &ascTestAPI::Text);
    RegisterFunction("Test", "NullText", &ascTestAPI::NullText);
    RegisterFunction("Test", "Wide", &ascTestAPI::Wide);
    RegisterFunction("Test", "Handle", &ascTestAPI::Handle);
    RegisterFunction("Test", "NullHandle", &ascTestAPI::NullHandle);
    RegisterFunction("Test", "Forged", &ascTestAPI::Forged);
    RegisterFunction("Test", "Add", &ascTestAPI::Add);
    RegisterFunction("Test", "Value", &ascTestAPI::Value);
    RegisterFunction("Test", "Fill", &ascTestAPI::Fill);
    RegisterFunction("Test", "Raise", &ascTestAPI::Raise);
    RegisterFunction("Test", "Alive", &ascTestAPI::Alive);
    RegisterFunction("Test", "LogCount", &ascTestAPI::LogCount);
    RegisterFunction("Test", "LogText", &ascTestAPI::LogText);
    RegisterFunction("Test", "LogType", &ascTestAPI::LogType);
    RegisterFunction("Test", "ForgetLog", &ascTestAPI::ForgetLog);
    RegisterFunction("Test", "Queue", &ascTestAPI::Queue);
    RegisterFunction("Test", "Process", &ascTestAPI::Process);
    RegisterFunction("Test", "Notify", &ascTestAPI::Notify);
    RegisterFunction("Test", "NetPeer", &ascTestAPI::NetPeer);
    RegisterFunction("Test", "NetPeerLog", &ascTestAPI::NetPeerLog);
    RegisterFunction("Test", "Sleep", &ascTestAPI::Sleep);
    RegisterFunction("Test", "SetLastRequestID", &ascTestAPI::SetLastRequestID);
    RegisterFunction("Test", "Update", &ascTestAPI::Update);
    RegisterFunction("Test", "SteamInit", &ascTestAPI::SteamInit);
    RegisterFunction("Test", "SteamSetCalls", &ascTestAPI::SteamSetCalls);
    RegisterFunction("Test", "SteamStoreCount", &ascTestAPI::SteamStoreCount);
    RegisterFunction("Test", "SteamRefuseStore", &ascTestAPI::SteamRefuseStore);
    RegisterFunction("Test", "StorePending", &ascTestAPI::StorePending);
    RegisterFunction("Test", "Surface", &ascTestAPI::Surface);
    RegisterFunction("Test", "GoldenLines", &ascTestAPI::GoldenLines);
    RegisterFunction("Test", "CompareGolden", &ascTestAPI::CompareGolden);
    RegisterFunction("Test", "PathExists", &ascTestAPI::PathExists);
    RegisterFunction("Test", "PathTime", &ascTestAPI::PathTime);
    RegisterFunction("Test", "BaseFolder", &ascTestAPI::BaseFolder);
    RegisterFunction("Test", "Listing", &ascTestAPI::Listing);
    RegisterFunction("Test", "NewestTime", &ascTestAPI::NewestTime);
    RegisterFunction("Test", "WriteBytes", &ascTestAPI::WriteBytes);
    RegisterFunction("Test", "Reignite", &ascTestAPI::Reignite);
    RegisterFunction("Test", "MakePack", &ascTestAPI::MakePack);
    RegisterFunction("Test", "MountPack", &ascTestAPI::MountPack);
    RegisterFunction("Test", "Turns", &ascTestAPI::Turns);
    RegisterFunction("Test", "Step", &ascTestAPI::Step);
    RegisterFunction("Test", "Frame", &ascTestAPI::Frame);
    RegisterFunction("Test", "Spawn", &ascTestAPI::Spawn);
    RegisterFunction("Test", "Destroy", &ascTestAPI::Destroy);
    RegisterFunction("Test", "CitySlots", &ascTestAPI::CitySlots);
    RegisterFunction("Test", "TagSearches", &ascTestAPI::TagSearches);
    RegisterFunction("Test", "SetConstructionState", &ascTestAPI::SetConstructionState);
    RegisterFunction("Test", "FindEntityOfType", &ascTestAPI::FindEntityOfType);
    RegisterFunction("Test", "FindEntityOfClass", &ascTestAPI::FindEntityOfClass);
    RegisterFunction("Test", "ServeStation", &ascTestAPI::ServeStation);
    RegisterFunction("Test", "JoinCompany", &ascTestAPI::JoinCompany);
    RegisterFunction("Test", "SetBalance", &ascTestAPI::SetBalance);
    RegisterFunction("Test", "SetBankrupt", &ascTestAPI::SetBankrupt);
    RegisterFunction("Test", "SetLinkRange", &ascTestAPI::SetLinkRange);
    RegisterFunction("Test", "Firms", &ascTestAPI::Firms);
    RegisterFunction("Test", "SetBlueprintName", &ascTestAPI::SetBlueprintName);
    RegisterFunction("Test", "SetLoanOffers", &ascTestAPI::SetLoanOffers);
    RegisterFunction("Test", "TakeLoan", &ascTestAPI::TakeLoan);
    RegisterFunction("Test", "ActiveTurn", &ascTestAPI::ActiveTurn);
    RegisterFunction("Test", "SetTurn", &ascTestAPI::SetTurn);
    RegisterFunction("Test", "AddResource", &ascTestAPI::AddResource);
    RegisterFunction("Test", "SetBudgetLine", &ascTestAPI::SetBudgetLine);
    RegisterFunction("Test", "AddCompanyAccount", &ascTestAPI::AddCompanyAccount);
    RegisterUi();
    RegisterEntityProbes();
    RegisterSoundProbes();
    RegisterCountProbes();
    RegisterEconomyProbes();
    RegisterLevelProbes();
    RegisterStatsProbes();
    RegisterTourismProbes();
    RegisterHighlightProbes();
    ascRegisterAvatarEditorProbes();
    ascRegisterDisplayDebugProbes();
    // WString takes a bare lua_State, unlike the member functions bound above, so it is set
    // directly on the MetaTest object. The probe groups below receive the same object to add their
    // own functions.
    if (csScriptManager* scripts = csScriptManager::s_GetInstance())
    {
        LuaPlus::LuaObject meta = scripts->GetLuaState()->GetLuaState()->GetGlobal("MetaTest");
        meta.Register("WString", &WString);
        ascRegisterTransitProbes(meta);
        ascRegisterTrafficStopProbes(meta);
        ascRegisterMainTableProbes(meta);
        ascRegisterLayerProbes(meta);
        ascRegisterAvatar3DProbes(meta);
        ascRegisterChatLiveProbes(meta);
    }
    return ascScriptBaseAPI::Register();
}

// Returns a pointer into m_sText, not the argument, so the text stays valid after the call. The
// next Text or LogText call overwrites it.
const char* ascTestAPI::Text(const char* v)
{
    m_sText = v;
    return m_sText.c_str();
}

// Same arrangement as Text, with a buffer of its own, so a Text call leaves the wide result alone.
const char16_t* ascTestAPI::Wide(const char16_t* v)
{
    m_sWide = v;
    return m_sWide.c_str();
}

// Appends one row to the caller's own table, so the script sees the change without a return value.
// A table that holds 2 entries gets a third row whose index field is 3.
void ascTestAPI::Fill(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        throw LuaPlus::LuaException("Fill: the argument is not a table");
    LuaPlus::LuaObject row;
    // The row is created in the Lua state the table belongs to, since values can't be mixed
    // between unrelated states.
    row.AssignNewTable(table.GetCState());
    row.SetInteger("index", table.GetN() + 1);
    row.SetString("name", "row");
    row.SetBoolean("flag", true);
    table.Insert(row);
}

// Throws while two locals with destructors are alive. Once the exception has been turned into a
// script error, Alive must be back at its earlier value; a higher one means that the stack was not
// unwound.
void ascTestAPI::Raise(const char* text)
{
    Living alive;
    std::string copy(text);
    throw LuaPlus::LuaException(copy.c_str());
}

s32 ascTestAPI::Alive() { return s_iAlive; }

s32 ascTestAPI::LogCount() { return s32(m_pLog->m_Records.size()); }

// Indexes count from 1 as in Lua: index 1 reads m_Records[0]. Anything outside 1 to LogCount gives
// a null pointer instead of an error.
const char* ascTestAPI::LogText(s32 index)
{
    if (index < 1 || index > LogCount())
        return nullptr;
    // Copied out of the record, so the returned pointer survives a ForgetLog or a log that grows.
    m_sText = m_pLog->m_Records[size_t(index - 1)].m_sText;
    return m_sText.c_str();
}

// Returns 0 outside the range, which a record whose type is 0 would return as well; check the
// index against LogCount where that matters.
s32 ascTestAPI::LogType(s32 index)
{
    if (index < 1 || index > LogCount())
        return 0;
    return m_pLog->m_Records[size_t(index - 1)].m_iType;
}

// Takes out a report the case expected, since RunCase fails a case for LUA_ERR or PANIC records
// still in the log at its end. Later records move down: after forgetting 2 of 3, the old third
// answers to index 2. To forget several, go from the highest index to the lowest. An index out of
// range is ignored.
void ascTestAPI::ForgetLog(s32 index)
{
    if (index >= 1 && index <= LogCount())
        m_pLog->m_Records.erase(m_pLog->m_Records.begin() + (index - 1));
}

// Only hands the chunk to the manager's queue; Process asks the manager to work through what is
// pending.
void ascTestAPI::Queue(const char* chunk)
{
    if (csScriptManager* scripts = csScriptManager::s_GetInstance())
        scripts->QueueString(oxString(chunk));
}

void ascTestAPI::Process()
{
    // The qualified name calls the base class version directly, even where the running manager's
    // class overrides it.
    if (csScriptManager* scripts = csScriptManager::s_GetInstance())
        scripts->csScriptManager::ProcessPending();
}

void ascTestAPI::Notify(s32 type, s32 param, const char* text)
{
    // OnNotify takes a plain char pointer, hence the cast; the text still belongs to the caller.
    if (ascScriptManager* scripts = ascScriptManager::s_GetInstance())
        scripts->OnNotify(type, param, const_cast<char*>(text));
}

// Starts a fresh peer and returns the port it listens on. Assigning the new object destroys an
// earlier peer, and its log with it, before the new one starts. A null scenario is passed on as
// empty text.
s32 ascTestAPI::NetPeer(const char* scenario)
{
    m_pPeer = std::make_unique<netPyPeer>();
    std::string error;
    if (!m_pPeer->Start(scenario ? scenario : "", error))
        throw LuaPlus::LuaException(("NetPeer: " + error).c_str());
    return s32(m_pPeer->GetPort());
}

// Turns the peer's log, one JSON text a line, into a Lua array in log order. A line that does not
// parse throws and no partial table is returned.
LuaPlus::LuaObject ascTestAPI::NetPeerLog()
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts || !m_pPeer)
        throw LuaPlus::LuaException("NetPeerLog: no peer runs");
    lua_State* L = scripts->GetLuaState()->GetCState();
    LuaPlus::LuaObject table;
    table.AssignNewTable(L);
    for (const std::string& line : m_pPeer->GetLog())
    {
        std::string error;
        if (!ascPushJson(L, line, error))
            throw LuaPlus::LuaException(("NetPeerLog: " + error).c_str());
        // ascPushJson leaves the value on top of the stack. The LuaObject has to take hold of it
        // before the pop, after which the stack is level again for the next line.
        LuaPlus::LuaObject entry(L, -1);
        lua_pop(L, 1);
        table.Insert(entry);
    }
    return table;
}

// Blocks the calling thread, so script and game stand still meanwhile. Zero or a negative time
// returns at once.
void ascTestAPI::Sleep(s32 ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ascTestAPI::SetLastRequestID(u32 id) { gLastRequestID.store(id); }

namespace
{
// SurfaceLines and DocText filter by this name. Register spells the table name itself, so the two
// must change together.
const char* const kTestTable = "Test";

// Throws instead of returning null when there is no manager or no state, so callers use the result
// unchecked.
lua_State* ScriptState()
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts || !scripts->GetLuaState())
        throw LuaPlus::LuaException("no script manager runs");
    return scripts->GetLuaState()->GetCState();
}

// Builds a Lua array with keys from 1. Strings are pushed with their length, so empty lines and
// zero bytes survive; an empty vector gives an empty table.
LuaPlus::LuaObject ListOf(const std::vector<std::string>& lines)
{
    lua_State* L = ScriptState();
    LuaPlus::LuaObject table;
    table.AssignNewTable(L);
    // The table stays on the stack for the whole loop: with a string pushed above it, it sits at
    // -2, where lua_rawseti expects it. lua_rawseti pops the string, so the single pop after the
    // loop restores the stack.
    table.Push(L);
    int n = 0;
    for (const std::string& line : lines)
    {
        lua_pushlstring(L, line.data(), line.size());
        lua_rawseti(L, -2, ++n);
    }
    lua_pop(L, 1);
    return table;
}

// The surface without the Test table, so adding a test function does not change the golden file.
std::vector<std::string> SurfaceLines()
{
    std::vector<std::string> lines;
    // The colon limits the match to members of the table: "Test:Int" is dropped, while a line
    // starting with "Tester:" stays.
    const std::string prefix = std::string(kTestTable) + ":";
    for (const std::string& line : csScriptDispatch::GetSurface())
        if (line != kTestTable && line.rfind(prefix, 0) != 0)
            lines.push_back(line);
    return lines;
}

// The help text of every documented table but Test.
std::string DocText()
{
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts || !scripts->GetScriptDoc())
        throw LuaPlus::LuaException("no documentation");
    // BuildText writes out a whole document, so the wanted tables are copied into a temporary one
    // and the manager's own documentation is left untouched.
    csScriptDoc copy;
    for (const csScriptDocTable* table : scripts->GetScriptDoc()->GetTables())
    {
        if (table->GetName() == oxString(kTestTable))
            continue;
        copy.AddTable(table->GetName().c_str());
        for (const csScriptDocFunction* f : table->GetFunctions())
            copy.AddFunction(table->GetName().c_str(), f->GetName().c_str(), f->GetText().c_str());
    }
    oxString text;
    copy.BuildText(text);
    return std::string(text.c_str(), text.GetLength());
}

// Accepts just the two known names. The name comes from the script and CompareGolden may write to
// the path, so this check keeps it from overwriting another file.
std::string GoldenPath(const std::string& name)
{
    if (name != "surface.txt" && name != "ScriptDoc.txt")
        throw LuaPlus::LuaException(("no golden file named " + name).c_str());
    return std::string(TF_SCRIPT_TEST_DIR) + "/../golden/" + name;
}

// Treats any name but ScriptDoc.txt as the surface, so the name must have passed GoldenPath first,
// as it has in CompareGolden.
std::string ActualText(const std::string& name)
{
    if (name == "ScriptDoc.txt")
        return DocText();
    std::string text;
    for (const std::string& line : SurfaceLines())
        text += line + "\n";
    return text;
}

// Reads in binary so that line ends are compared as stored. A file that can't be opened gives
// empty text, not an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A last line end adds no empty entry: "a\nb\n" and "a\nb" both give two lines. CompareGolden has
// a separate message for that difference.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}
} // namespace

void ascTestAPI::Update()
{
    if (ascScriptManager* scripts = ascScriptManager::s_GetInstance())
        scripts->Update();
}

void ascTestAPI::SteamInit(bool on)
{
    // The calls recorded so far and a refusal go; the game's callbacks stay registered.
    tfSteamClearUserStatsCalls();
    tfSteamSetRefuseStore(false);
    // Steam is started only if it is not already up, so SteamInit(true) on a running one just
    // clears the records and the refusal.
    if (on && !tfSteamIsInitialised())
        SteamAPI_Init();
    else if (!on)
        SteamAPI_Shutdown();
}

LuaPlus::LuaObject ascTestAPI::SteamSetCalls() { return ListOf(tfSteamGetSetAchievementCalls()); }

u32 ascTestAPI::SteamStoreCount() { return tfSteamGetStoreStatsCount(); }

void ascTestAPI::SteamRefuseStore(bool refuse) { tfSteamSetRefuseStore(refuse); }

bool ascTestAPI::StorePending() { return amaAchievementManager::s_IsStorePending(); }

LuaPlus::LuaObject ascTestAPI::Surface() { return ListOf(SurfaceLines()); }

// A golden file that can't be read gives an empty list; a name GoldenPath does not know throws.
LuaPlus::LuaObject ascTestAPI::GoldenLines(const char* name) { return ListOf(SplitLines(ReadAll(GoldenPath(name)))); }

// Returns empty text when the file matches the running program, otherwise a message on the first
// line that differs. The pointer leads into m_sResult, which Listing and BaseFolder also
// overwrite.
const char* ascTestAPI::CompareGolden(const char* name)
{
    const std::string path = GoldenPath(name);
    const std::string actual = ActualText(name);
    const char* update = std::getenv("TF_UPDATE_GOLDEN");
    // With TF_UPDATE_GOLDEN set to 1 the running text replaces the file. The stream is a temporary
    // that closes at the end of the statement, so the read below sees the complete file, and a
    // write that failed still shows as a difference.
    if (update && std::string(update) == "1")
        std::ofstream(path, std::ios::binary) << actual;
    const std::string golden = ReadAll(path);
    m_sResult.clear();
    if (golden == actual)
        return m_sResult.c_str();
    const std::vector<std::string> want = SplitLines(golden);
    const std::vector<std::string> got = SplitLines(actual);
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i)
    {
        const std::string w = i < want.size() ? want[i] : "(end of file)";
        const std::string g = i < got.size() ? got[i] : "(end of file)";
        if (w != g)
        {
            m_sResult =
                name + std::string(" line ") + std::to_string(i + 1) + ": golden \"" + w + "\", running \"" + g + "\"";
            return m_sResult.c_str();
        }
    }
    // Reached when the texts differ but their split lines do not, as when one of them lacks the
    // final line end.
    m_sResult = name + std::string(": the line ends differ");
    return m_sResult.c_str();
}

bool ascTestAPI::PathExists(const char* path)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

double ascTestAPI::PathTime(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return -1;
    return double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) * 1e-9;
}

// Names directly inside the folder, each followed by a bar: files b and a give "a|b|". A folder
// that can't be opened gives the same empty text as an empty one.
const char* ascTestAPI::Listing(const char* folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to give the script a
    // stable text.
    std::sort(names.begin(), names.end());
    m_sResult.clear();
    for (const std::string& name : names)
        m_sResult += name + "|";
    return m_sResult.c_str();
}

// Starts from the folder's own time, so an entry added or removed directly in it counts too. A
// missing folder gives -1.
double ascTestAPI::NewestTime(const char* folder)
{
    double newest = PathTime(folder);
    std::error_code ec;
    // The error code forms are used so that a failed step ends the walk and returns the newest
    // time found so far, instead of throwing. Entries that can't be read give -1 and never win the
    // maximum.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        newest = std::max(newest, PathTime(it->path().c_str()));
    return newest;
}

const char* ascTestAPI::BaseFolder(u32 type)
{
    m_sResult = oxUniFileFunc::GetFolderUtf8(type);
    return m_sResult.c_str();
}

namespace
{
// The script passes bytes as a LuaObject and not as a C string, so content with zero bytes arrives
// whole: "a\0b" gives 3 bytes.
std::string BytesOf(const LuaPlus::LuaObject& bytes)
{
    if (!bytes.IsString())
        throw LuaPlus::LuaException("the bytes must be a string");
    lua_State* L = ScriptState();
    bytes.Push(L);
    size_t n = 0;
    const char* data = lua_tolstring(L, -1, &n);
    // Copied before the pop, because Lua may free the string once nothing refers to it.
    std::string text(data, n);
    lua_pop(L, 1);
    return text;
}
} // namespace

// Writes a pack with a single entry below the base folder of the given type. The bytes are checked
// first, so a wrong argument throws before a folder or file is made.
bool ascTestAPI::MakePack(const char* path, u32 type, const char* entry, LuaPlus::LuaObject bytes)
{
    const std::string content = BytesOf(bytes);
    const std::filesystem::path file = std::filesystem::path(oxUniFileFunc::GetFolderUtf8(type)) / path;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    oxFilePack pack;
    if (!pack.Open(oxString(path), oxString("wb"), false, type))
        return false;
    oxStreamBin source;
    if (!source.CopyFromBuffer(content.data(), u32(content.size())))
        return false;
    const bool added = pack.AddFile(oxString(entry), &source, u32(content.size()), true);
    // Close comes first in the expression, so the pack is closed even when adding the entry
    // failed.
    return pack.Close() && added;
}

bool ascTestAPI::MountPack(const char* path, u32 type)
{
    // Made at the first mount and kept, so packs mounted later join the earlier ones.
    if (!m_pPacks)
        m_pPacks = std::make_unique<oxFileSystem>(oxEFileSystemMode_DISKFIRST);
    return m_pPacks->AddPack(oxString(path), type, oxString(), true);
}

// Creates missing parent folders and replaces an existing file. An error while making the folders
// is not reported itself; the file then fails to open and the result is false.
bool ascTestAPI::WriteBytes(const char* path, u32 type, LuaPlus::LuaObject bytes)
{
    const std::string text = BytesOf(bytes);
    const std::filesystem::path file = std::filesystem::path(oxUniFileFunc::GetFolderUtf8(type)) / path;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out << text;
    return bool(out);
}

// Stops and ignites the same manager again. Init and Exit are not repeated, so this covers a
// restart and not a newly built manager.
void ascTestAPI::Reignite()
{
    ascScriptManager* scripts = ascScriptManager::s_GetInstance();
    if (!scripts)
        return;
    scripts->Stop();
    scripts->Ignite(cmIgniteContext());
}

namespace
{
// Checks the application, controller, headless run and scheduler in one place, so callers may
// dereference them untested. Some callers drop the result and want only the exception.
amaMainController& ControllerOf(amaMainApplication* city)
{
    amaMainController* controller = city ? city->GetMainController() : nullptr;
    if (!controller || !controller->GetHeadlessRun() || !controller->GetSchedulerManager())
        throw LuaPlus::LuaException("no city runs: the case needs fixture{ level = \"city\" }");
    return *controller;
}

aenEntityManager& Entities()
{
    // dynamic_cast of null gives null, so a missing manager and one of another class end in the
    // same exception.
    aenEntityManager* entities = dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
    if (!entities)
        throw LuaPlus::LuaException("no entity manager");
    return *entities;
}
} // namespace

u32 ascTestAPI::Turns() { return ControllerOf(m_pCity).GetHeadlessRun()->GetTurnsBegun(); }

// Runs frames until the asked number of further turns has begun: with 5 begun, Step(3) stops once
// the count reaches 8. Step(0) runs no frame. RunCityChild also uses it to play the fixture's
// turns before the case.
void ascTestAPI::Step(u32 turns)
{
    amaMainController& controller = ControllerOf(m_pCity);
    // Held by reference, so the loop sees the count move as frames run.
    const amaHeadlessRun& run = *controller.GetHeadlessRun();
    const u32 target = run.GetTurnsBegun() + turns;
    // As many frames as the run itself allows a turn before it gives up.
    const u64 limit = u64(run.GetFrameLimit()) * (u64(turns) + 1);
    for (u64 frame = 0; run.GetTurnsBegun() < target; ++frame)
    {
        // The limit keeps a stalled clock from hanging the test. With a frame limit of 100 and 3
        // turns it is 400; a quit request also ends the wait, since the turn may then never come.
        if (frame > limit || controller.IsQuitRequested())
            throw LuaPlus::LuaException("Step: the city clock did not reach the asked turn");
        m_pCity->Frame(false);
    }
}

void ascTestAPI::Frame(float dt)
{
    amaMainController& controller = ControllerOf(m_pCity);
    // Written as a negated range so that NaN is refused too: both comparisons are false for it.
    if (!(dt >= 0.0f && dt <= 3600.0f))
        throw LuaPlus::LuaException("Frame: dt must be from 0 to 3600 seconds");
    cglTimer& timer = controller.GetSchedulerManager()->GetTimer();
    // The city may already pace its timer with an override, so that one is kept and put back after
    // the frame; otherwise later Step calls would go on using this dt.
    const cglTimer::DeltaOverride paced = timer.GetDeltaOverride();
    timer.SetDeltaOverride([dt](f32& delta) {
        delta = dt;
        return true;
    });
    m_pCity->Frame(false);
    timer.SetDeltaOverride(paced);
}

u32 ascTestAPI::Spawn(const char* prototype, float x, float y)
{
    // Called for its exception alone, before anything is created.
    ControllerOf(m_pCity);
    aenEntityManager& entities = Entities();
    ceEntity* entity = entities.CreateEntity(prototype, true);
    if (!entity)
        throw LuaPlus::LuaException((std::string("Spawn: no entity made of ") + prototype).c_str());
    // An entity without this component is still made and enabled; x and y are then ignored.
    // Setting the position before Enable means the entity is already in place when it is enabled.
    if (auto* position = dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
        position->SetPosition(P3f(x, y, 0.0f));
    entity->Enable();
    return entities.GetEntityHandle(entity);
}

void ascTestAPI::Destroy(u32 id)
{
    ControllerOf(m_pCity);
    aenEntityManager& entities = Entities();
    ceEntity* entity = entities.FindEntityByHandle(id);
    // The ID must resolve and the manager must still hold the entity before it is released;
    // otherwise the script gets an error.
    if (!entity || !entities.HasEntity(entity))
        throw LuaPlus::LuaException("Destroy: no entity of that ID");
    entities.ReleaseEntity(entity);
}

// Needs the City table's object but not a running city, so it does not go through ControllerOf.
u32 ascTestAPI::CitySlots()
{
    ascCityAPI* city = ascCityAPI::s_FindInstance();
    if (!city)
        throw LuaPlus::LuaException("CitySlots: no City table");
    return city->CountFilledCategorySlots();
}

// Reads a counter that is not reset here, so the cost of one call is the difference between
// readings before and after it.
u32 ascTestAPI::TagSearches()
{
    ascEntAPI* entities = ascEntAPI::s_FindInstance();
    if (!entities)
        throw LuaPlus::LuaException("TagSearches: no Entity table");
    return entities->GetTagSearchCount();
}

void ascTestAPI::SetConstructionState(u32 id, s32 state)
{
    ControllerOf(m_pCity);
    ceEntity* entity = ascEntAPI::s_FindEntity(id);
    if (!entity)
        throw LuaPlus::LuaException("SetConstructionState: no entity of that ID");
    // The static_cast relies on GetComponentExact matching the component type; a null result stays
    // null and is caught below.
    auto* construction =
        static_cast<scnCoConstructionState*>(entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE));
    if (!construction)
        throw LuaPlus::LuaException("SetConstructionState: no construction state");
    // Checked after the lookups, so a wrong ID is reported before a wrong state. The parameter is
    // signed, so -1 is seen as negative and refused.
    if (state < 0 || state > 4)
        throw LuaPlus::LuaException("SetConstructionState: state must be from 0 to 4");
    construction->SetState(state);
}

// Returns the first match in the manager's listing order. Entities without a pattern are skipped,
// and finding none throws, so a case never goes on with an invalid ID.
u32 ascTestAPI::FindEntityOfType(const char* pattern)
{
    ControllerOf(m_pCity);
    aenEntityManager& entities = Entities();
    for (ceEntity* entity : entities.GetListedEntities())
        if (entities.HasEntity(entity) && entity->GetPattern() &&
            entity->GetPattern()->GetName() == oxFixedString(pattern))
            return entities.GetEntityHandle(entity);
    throw LuaPlus::LuaException("FindEntityOfType: no entity of that pattern");
}

// Works like FindEntityOfType, but matches the file name of the entity's prototype.
u32 ascTestAPI::FindEntityOfClass(const char* path)
{
    ControllerOf(m_pCity);
    aenEntityManager& entities = Entities();
    for (ceEntity* entity : entities.GetListedEntities())
        if (entities.HasEntity(entity) && entity->GetPrototype() && entity->GetPrototype()->GetFilename() == path)
            return entities.GetEntityHandle(entity);
    throw LuaPlus::LuaException("FindEntityOfClass: no entity of that class");
}

// Links a station and a line by giving both the same stop, made for a new marker on each call.
void ascTestAPI::ServeStation(u32 station, u32 line)
{
    ControllerOf(m_pCity);
    ceEntity* stationEntity = ascEntAPI::s_FindEntity(station);
    ceEntity* lineEntity = ascEntAPI::s_FindEntity(line);
    auto* portal = stationEntity ? dynamic_cast<stCoTransportRoutePortal*>(
                                       stationEntity->GetComponent(stCoTransportRoutePortal::E_COMPONENT_TYPE))
                                 : nullptr;
    auto* route =
        lineEntity ? dynamic_cast<stCoTransportRoute*>(lineEntity->GetComponent(stCoTransportRoute::E_COMPONENT_TYPE))
                   : nullptr;
    stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    // All parts are checked before the stop is created, so a wrong ID leaves no stray stop behind.
    if (!portal || !route || !routes)
        throw LuaPlus::LuaException("ServeStation: no station, line or route manager");
    stRouteStop* stop = routes->GetOrCreateStopAt(std::make_shared<sltLayoutMarker>());
    portal->AddStop(stop);
    route->AddStop(stop);
}

// Puts a member into the company held by a company entity, creating that company on first use. A
// second member joined to the same entity enters the existing company.
void ascTestAPI::JoinCompany(u32 company, u32 member)
{
    ControllerOf(m_pCity);
    ceEntity* companyEntity = ascEntAPI::s_FindEntity(company);
    ceEntity* memberEntity = ascEntAPI::s_FindEntity(member);
    auto* holder = companyEntity
                       ? dynamic_cast<sgmCoCompany*>(companyEntity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE))
                       : nullptr;
    auto* agent =
        memberEntity ? dynamic_cast<sgmCoCompanyAgent*>(memberEntity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
                     : nullptr;
    const sgmCityGemsManager* gems = sgmCityGemsManager::s_FindInstance();
    // The gem is found through the member's section, and a gap anywhere in that chain gives null.
    // It is required even when the company already exists.
    sgmGemManager* gem = agent && agent->GetSection() && gems
                             ? gems->FindGemManagerByGemName(agent->GetSection()->GetGemType())
                             : nullptr;
    if (!holder || !agent || !gem)
        throw LuaPlus::LuaException("JoinCompany: no company entity, member or gem");
    if (!holder->GetCompany())
        holder->SetCompany(gem->CreateCompany(false));
    sgmCompany* target = holder->GetCompany();
    if (!target)
        throw LuaPlus::LuaException("JoinCompany: the gem made no company");
    // The member leaves its old company before it enters the new one, so it is not listed in both.
    if (sgmCompany* old = agent->GetCompany())
        old->RemoveMember(agent);
    // The link has two sides, the company's member list and the agent's own pointer; both have to
    // be set or they disagree.
    target->AddMember(agent);
    agent->SetCompany(target);
}
