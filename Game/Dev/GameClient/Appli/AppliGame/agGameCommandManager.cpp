/*
 * Records the game's commands as they are released, writes them to an XML file, and plays such a
 * file back in step with the frame count and the city clock. Released commands collect in
 * m_vRecord; SerializeCommandFile writes that list or refills it from a file, and Update takes
 * commands off its front during a replay. m_eState steers all of this, and both recording and
 * replay start only from idle. Commands point to descriptions this manager owns, so they must be
 * deleted before the types. Console lines in a file count only when its signature matches this
 * installation's key. When anti-cheat is on, the time manager's callback also hashes the
 * simulation state.
 */
#include "agGameCommandManager.h"

#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "cglFrameSlots.h"
#include "cbSave.h"
#include "cbXMLBank.h"
#include "ccmCommand.h"
#include "ccmCommandDesc.h"
#include "ccmPluginCommandSet.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "mpIterator.h"
#include "oxEnumText.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxSHA1.h"
#include "oxStreamIO.h"
#include "oxString.h"
#include "oxXML.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "vcmCommandBase.h"
#include "vcmCommandConsole.h"
#include "vcmCommandEdition.h"
#include "vcmCommandFactories.h"
#include "vcmECommandType.h"
#include "vcmViewReceivers.h"

namespace
{
// The settings agGameCommandManager reads.
constexpr cbSettingDecl kGameCommandSettings[] = {
    cbSettingDecl::Bool("Command/FullRecord", "0").Added(),
    cbSettingDecl::Bool("Command/FastReplay", "0").Added(),
    cbSettingDecl::Bool("Sim/AntiCheat", "0"),
    cbSettingDecl::Bool("Sim/AntiCheatDebug", "0"),
};
} // namespace

cbSettingTable agGameCommandManager::s_GetSettings() { return cbMakeSettingTable(kGameCommandSettings); }

namespace
{
const char* const s_szModule = "GAMECOMMANDMANAGER";
const char* const s_szSignatureElement = "ConsoleSignature";
const char* const s_szKeyFile = "CommandRecord.key";

// Writes two lower-case digits a byte, high half first: 0xA7 gives "a7".
std::string agToHex(const u8* bytes, size_t size)
{
    static const char s_Digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i)
    {
        out += s_Digits[bytes[i] >> 4];
        out += s_Digits[bytes[i] & 15];
    }
    return out;
}

// The scheduler finds the command manager's frame handler through this at its Ignite.
cglTimerHandler agCommandFrameHandler()
{
    agGameCommandManager* manager = agGameCommandManager::s_GetGameInstance();
    if (!manager)
        return cglTimerHandler();
    // The handler keeps the bare pointer, so it must not be called once the manager is destroyed.
    return [manager](const cglTimeDesc& time) { manager->Update(time); };
}

// True when path is root, a '/', then a confined relative rest.
bool agIsUnder(const std::string& path, const std::string& root)
{
    // The character after the root must be a slash: with root "/a/b", "/a/b/x" can pass but
    // "/a/bc/x" can't. An empty root matches nothing; otherwise it would match nearly any absolute
    // path.
    return !root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path[root.size()] == '/' && oxIsConfinedPath(std::string_view(path).substr(root.size() + 1));
}
} // namespace

agGameCommandManager::agGameCommandManager()
{
    m_sName = "agGameCommandManager";
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kGameCommandSettings, "Command/FullRecord"), m_bFullRecord);
    ccmGameCommandLink::s_Register(this);
    cglFrameSlots::s_SetSlot(cglEFrameSlot_COMMAND, &agCommandFrameHandler);
}

agGameCommandManager::~agGameCommandManager()
{
    ClearRecord();
    ReleasePending();
    DeleteTypes();
    ccmGameCommandLink::s_Unregister(this);
}

agGameCommandManager* agGameCommandManager::s_GetGameInstance()
{
    // Null both when there is no command manager and when the one found is of another class.
    return dynamic_cast<agGameCommandManager*>(ccmCommandManager::s_FindInstance());
}

bool agGameCommandManager::Init() { return ccmCommandManager::Init(); }

bool agGameCommandManager::Exit() { return ccmCommandManager::Exit(); }

bool agGameCommandManager::ExecuteCommand(ccmCommand* command) { return ccmCommandManager::ExecuteCommand(command); }

// Rebuilds the two tables indexed by type id. Every id gets a description, but only ids with a
// registered factory get a prototype; the others stay null, and callers must test for that.
void agGameCommandManager::RegisterCommands()
{
    // Frees the tables of an earlier call, since Ignite can run more than once.
    DeleteTypes();
    m_vPrototypes.assign(E_TYPE_COUNT, nullptr);
    m_vDescs.assign(E_TYPE_COUNT, nullptr);
    const oxEnumTextBase& names = *oxEnumText<vcmECommandType>::s_GetInstance();
    for (u32 id = 0; id < E_TYPE_COUNT; ++id)
    {
        const oxFixedString* name = names.GetText((s32)id);
        m_vDescs[id] = OX_NEW(vcmCommandBase::E_POOL) ccmCommandDesc(name ? *name : oxFixedString(""), (s32)id);
        // The prototype is given its description here, so the description has to exist first.
        if (vcmCommandFactories::Factory factory = vcmCommandFactories::s_Get(id))
            m_vPrototypes[id] = factory(m_vDescs[id]);
    }
    RefuseToolsWithoutCommands();
}

void agGameCommandManager::RefuseToolsWithoutCommands()
{
    // Starts from an empty refusal list, so a type that has gained a prototype since the last call
    // is not refused any more. The prototypes must already be filled in.
    ClearRefusedTypes();
    const oxEnumTextBase& names = *oxEnumText<vcmECommandType>::s_GetInstance();
    for (const vcmCommandFactories::ToolPost& post : vcmCommandFactories::s_GetToolPosts())
    {
        if (GetPrototype(post.m_uType))
            continue;
        const oxFixedString* name = names.GetText((s32)post.m_uType);
        OX_WARNING(s_szModule,
                   "The tool %s posts the command %s (%u), which has no command class: that action "
                   "of the tool is disabled",
                   post.m_pTool, name ? name->c_str() : "?", post.m_uType);
        RefuseType(post.m_uType);
    }
}

void agGameCommandManager::DeleteTypes()
{
    // Prototypes go before the descriptions they were made with.
    for (ccmCommand* prototype : m_vPrototypes)
        OX_DELETE(prototype);
    for (ccmCommandDesc* desc : m_vDescs)
        OX_DELETE(desc);
    m_vPrototypes.clear();
    m_vDescs.clear();
}

bool agGameCommandManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ccmCommandManager::Ignite(context);
    RegisterCommands();
    // Set directly, so recording begins whatever state an earlier run left behind.
    m_eState = E_STATE_RECORDING;
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    if (settings)
    {
        // Read here so that both switches are in the tree from now on.
        bool value = false;
        settings->Read(cbDeclared(kGameCommandSettings, "Command/FullRecord"), value);
        settings->Read(cbDeclared(kGameCommandSettings, "Command/FastReplay"), value);
    }
    // The timer is optional: without one a replay still runs, but can't fix the frame time.
    m_pTimer = context.m_pFirstSignal ? context.m_pFirstSignal->GetTimer() : nullptr;
    if (scTimeManager* time = scTimeManager::s_FindInstance())
        time->SetComputeStateFunction([this]() { DoCommandSimState(); });
    // Both switches are off unless the settings say otherwise. They are read once per Ignite, so a
    // later change has no effect until the next one.
    m_bAntiCheat = false;
    m_bAntiCheatDebug = false;
    if (settings)
    {
        settings->Read(cbDeclared(kGameCommandSettings, "Sim/AntiCheat"), m_bAntiCheat);
        settings->Read(cbDeclared(kGameCommandSettings, "Sim/AntiCheatDebug"), m_bAntiCheatDebug);
    }
    return result;
}

bool agGameCommandManager::Stop()
{
    // Only a live recording is written; when idle or replaying, the list may hold commands loaded
    // from a file. The relative name ends up in the local application data folder.
    if (m_eState == E_STATE_RECORDING)
        SerializeCommandFile("Commands.xml", false);
    ClearRecord();
    ReleasePending(); // before the types their commands point to
    DeleteTypes();
    // A replay cut short here never reaches EndReplay, so the frame time override saved by
    // StartReplay is put back now.
    if (m_pTimer && IsReplaying())
        m_pTimer->SetDeltaOverride(m_oPriorDelta);
    m_oPriorDelta = cglTimer::DeltaOverride();
    m_pTimer = nullptr;
    return ccmCommandManager::Stop();
}

void agGameCommandManager::ReleaseCommand(ccmCommand* command, bool wasQueued)
{
    if (!command)
        return;
    // While recording, a command that went through the queue is kept rather than freed: the record
    // becomes its owner until ClearRecord or the end of a replay. Anything else goes to the base
    // class.
    if (m_eState == E_STATE_RECORDING && wasQueued)
    {
        m_vRecord.push_back(command);
        return;
    }
    ccmCommandManager::ReleaseCommand(command, wasQueued);
}

void agGameCommandManager::ClearRecord()
{
    for (ccmCommand* command : m_vRecord)
        OX_DELETE(command);
    m_vRecord.clear();
    for (ccmCommand* command : m_vPlayed)
        OX_DELETE(command);
    m_vPlayed.clear();
}

ccmCommandDesc* agGameCommandManager::FindDesc(const char* typeName) const
{
    const oxFixedString name(typeName ? typeName : "");
    for (ccmCommandDesc* desc : m_vDescs)
        if (desc && desc->GetName() == name)
            return desc;
    return nullptr;
}

void agGameCommandManager::PostCommand(const char* typeName, const char* first, const char* second)
{
    PostCommandByName(typeName, first, second);
}

bool agGameCommandManager::PostCommandByName(const char* typeName, const char* first, const char* second)
{
    // False means either that no type has this name or that CreateCommand gave no command; only
    // the first case is logged here.
    ccmCommandDesc* desc = FindDesc(typeName);
    if (!desc)
    {
        OX_ERROR(s_szModule, "Can't post command <%s, %s, %s>", typeName ? typeName : "", first ? first : "",
                 second ? second : "");
        return false;
    }
    // A null argument is passed on as null, not as an empty string, so the two stay distinct for
    // the command.
    const oxString a(first ? first : ""), b(second ? second : "");
    return CreateCommand((u32)desc->GetTypeId(), false, first ? &a : nullptr, second ? &b : nullptr) != nullptr;
}

void agGameCommandManager::PostPluginCommand(const char* pluginName, const char* typeName, const char* first,
                                             const char* second)
{
    const char* plugin = pluginName ? pluginName : "";
    const char* type = typeName ? typeName : "";
    // The lookup has two stages, the plugin's set and then the type within that set, each with its
    // own error. The type id found is used only together with that set.
    ccmPluginCommandSet* set = FindPluginCommandSet(oxFixedString(plugin));
    if (!set)
    {
        OX_ERROR(s_szModule, "Can't find <%s> plugin for post command <%s, %s, %s>", plugin, type, first ? first : "",
                 second ? second : "");
        return;
    }
    ccmCommandDesc* desc = set->FindDesc(oxFixedString(type));
    if (!desc)
    {
        OX_ERROR(s_szModule, "Can't post command <%s, %s, %s> with <%s> plugin", type, first ? first : "",
                 second ? second : "", plugin);
        return;
    }
    const oxString a(first ? first : ""), b(second ? second : "");
    CreatePluginCommand(set, (u32)desc->GetTypeId(), false, first ? &a : nullptr, second ? &b : nullptr);
}

void agGameCommandManager::PostEditionCommand(vcmCommandEdition* command)
{
    if (!command)
        return;
    // The caller keeps its command; only the duplicate is queued. If Duplicate gives null, nothing
    // is posted.
    if (vcmCommandEdition* copy = command->Duplicate())
        m_vPending.push_back(copy);
}

std::string agGameCommandManager::GetCommandFilePath(const char* savePath)
{
    std::string path = savePath ? savePath : "";
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // Cuts the extension only when the last dot is in the file name. "Saves/City.v2/Town.sav"
    // gives "Saves/City.v2/Town.Commands.xml", while "Saves/City.v2/Town" has its only dot in a
    // folder name and is kept whole before the suffix is added.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path + ".Commands.xml";
}

// Turns a path into an absolute one inside the folders a record may live in, or returns false with
// absolute left empty. Absolute paths must lie under the local data, install or saves folder;
// relative ones are joined to the install or local data folder.
bool agGameCommandManager::ResolveCommandFilePath(const char* path, std::string& absolute)
{
    absolute.clear();
    if (!path || !*path)
        return false;
    std::string p(path);
    // Done first, so that the tests below have only one kind of separator to deal with.
    for (char& c : p)
        if (c == '\\')
            c = '/';
    if (p[0] != '/' && !oxIsConfinedPath(p))
        return false;
    const std::string local = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA);
    const std::string install = oxUniFileFunc::GetInstallFolderUtf8();
    if (p[0] == '/')
    {
        // The per-user saves folder holds the records a headless run writes and replays.
        const std::string saves = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL, "Saves");
        if (!agIsUnder(p, local) && !agIsUnder(p, install) && !agIsUnder(p, saves))
            return false;
        absolute = p;
        return true;
    }
    // "Data/Replays/a.xml" goes under the install folder with its prefix kept, while
    // "Commands.xml" goes under local data. Only these three spellings of the prefix count, and
    // something must follow the slash.
    const bool data = p.size() > 5 &&
                      (p.compare(0, 5, "data/") == 0 || p.compare(0, 5, "Data/") == 0 || p.compare(0, 5, "DATA/") == 0);
    absolute = (data ? install : local) + "/" + p;
    return true;
}

// Gives the key that signs console lines: the cached one, else the one in the key file, else a new
// random one that is then stored. An empty result means no key could be made, and callers must
// treat that as unable to sign.
const std::vector<u8>& agGameCommandManager::GetRecordKey()
{
    if (m_vKey.size() == E_KEY_SIZE)
        return m_vKey;
    const std::string file = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_LOCAL_APPDATA) + "/" + s_szKeyFile;
    std::vector<u8> key(E_KEY_SIZE, 0);
    std::ifstream in(file, std::ios::binary);
    // A file shorter than E_KEY_SIZE counts as no key and is overwritten below. Records signed
    // with an earlier key then no longer match.
    if (in && in.read(reinterpret_cast<char*>(key.data()), E_KEY_SIZE) && in.gcount() == (std::streamsize)E_KEY_SIZE)
    {
        m_vKey = key;
        return m_vKey;
    }
    if (RAND_bytes(key.data(), (int)key.size()) != 1)
    {
        OX_ERROR(s_szModule, "Can't make the command record key");
        m_vKey.clear();
        return m_vKey;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(key.data()), (std::streamsize)key.size());
    // The key still serves for this run. If it was not stored, the next run makes another, and
    // records signed now will lose their console lines there.
    if (!out)
        OX_WARNING(s_szModule, "Can't keep the command record key in <%s>", file.c_str());
    // Leaves the file readable and writable by its owner alone, since this key is what vouches for
    // console lines.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
    m_vKey = key;
    return m_vKey;
}

// Computes an HMAC-SHA256, in hex, over the text of the console commands in list order. Stamps and
// other commands are not covered. Returns an empty string when there is no key or the HMAC fails;
// a list without console commands still gets a signature, that of empty data.
std::string agGameCommandManager::SignConsoleLines(const std::vector<ccmCommand*>& commands)
{
    const std::vector<u8>& key = GetRecordKey();
    if (key.empty())
        return std::string();
    std::string data;
    for (ccmCommand* command : commands)
    {
        // A plugin's type ids belong to its own set, so one may equal E_TYPE_CONSOLE. The plugin
        // name must be empty too before the cast below is valid.
        if (!command || !command->GetDesc() || command->GetDesc()->GetTypeId() != (s32)E_TYPE_CONSOLE ||
            !command->GetPlugin().IsEmpty())
            continue;
        const oxString& text = static_cast<vcmCommandConsole*>(command)->GetCommandLua();
        const u32 size = text.GetLength();
        // Each text is preceded by its length in four bytes, lowest first, so the borders between
        // lines are signed as well: "ab" then "c" gives other data than "a" then "bc".
        for (u32 shift = 0; shift < 32; shift += 8)
            data += (char)((size >> shift) & 0xFF);
        data.append(text.c_str(), size);
    }
    u8 digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), (int)key.size(), reinterpret_cast<const u8*>(data.data()), data.size(), digest,
              &length))
        return std::string();
    return agToHex(digest, length);
}

// Must run after the whole file is in m_vRecord, because the signature is computed again over all
// its console lines.
void agGameCommandManager::DropUnsignedConsoleLines(const std::string& signature)
{
    bool hasConsole = false;
    for (ccmCommand* command : m_vRecord)
        hasConsole =
            hasConsole || (command->GetDesc()->GetTypeId() == (s32)E_TYPE_CONSOLE && command->GetPlugin().IsEmpty());
    // A record without console lines needs no signature.
    if (!hasConsole)
        return;
    const std::string expected = SignConsoleLines(m_vRecord);
    if (!signature.empty() && !expected.empty() &&
        CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) == 0 && signature.size() == expected.size())
        return;
    // Lua from a record this installation did not sign never runs.
    u32 dropped = 0;
    // The other commands keep their order, which the replay relies on because it takes them from
    // the front.
    std::vector<ccmCommand*> kept;
    for (ccmCommand* command : m_vRecord)
    {
        if (command->GetDesc()->GetTypeId() == (s32)E_TYPE_CONSOLE && command->GetPlugin().IsEmpty())
        {
            OX_DELETE(command);
            ++dropped;
        }
        else
            kept.push_back(command);
    }
    m_vRecord.swap(kept);
    OX_WARNING(s_szModule, "Command file not signed by this installation: %u CONSOLE commands dropped", dropped);
}

// Saves m_vRecord to the file or replaces it from the file. A file that can't be read leaves the
// present record untouched, while an unknown command empties it. False can also mean that a single
// command failed to serialize, in which case the rest is still written or loaded.
bool agGameCommandManager::SerializeCommandFile(const char* path, bool load)
{
    std::string absolute;
    if (!ResolveCommandFilePath(path, absolute))
    {
        OX_ERROR(s_szModule, "Command file path <%s> refused", path ? path : "");
        return false;
    }
    if (!load)
    {
        oxXML document;
        oxXMLElement* header = document.AddChild("Header");
        char saveId[16];
        std::snprintf(saveId, sizeof(saveId), "%d", GetSaveId());
        header->AddChild("SaveId", saveId);
        mpIterator version;
        m_oVersion.GetProperties(version);
        version.SerializeXML(header, 2);
        header->AddChild(s_szSignatureElement, SignConsoleLines(m_vRecord).c_str());
        bool result = true;
        for (ccmCommand* command : m_vRecord)
        {
            oxXMLElement* element = document.AddChild("Command", command->GetDesc()->GetName().c_str());
            // Serialize stands before the && so that it runs for each command even after one has
            // failed.
            result = command->Serialize(element, false) && result;
        }
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(absolute).parent_path(), error);
        return document.SaveToFile(absolute.c_str(), true, oxEXMLOutput_INDENTED, 0) && result;
    }

    // The XML bank is used when it exists; otherwise the file is parsed directly. Both ways end in
    // a null document when loading fails.
    cbXMLBank* bank = cbXMLBank::s_HasInstance() ? cbXMLBank::s_GetInstance() : nullptr;
    oxXMLPtr document;
    if (bank)
        document = bank->GetXML(absolute.c_str(), true, 0);
    else
    {
        document = std::make_shared<oxXML>();
        if (!document->LoadFromFile(absolute.c_str(), nullptr, nullptr, 0))
            document.reset();
    }
    if (!document || !document->GetFirstChild())
        return false;

    // Cleared only now that a document with content is at hand.
    ClearRecord();
    std::string signature;
    bool result = true;
    s32 index = 0;
    for (oxXMLElement* element = document->GetFirstChild(); element; element = element->GetNextSibling(), ++index)
    {
        if (std::string(element->GetName()) == "Header")
        {
            oxString text;
            // The first Header with a non-empty signature wins; later ones are ignored.
            if (signature.empty() && element->GetChildText(s_szSignatureElement, text))
                signature = text.c_str();
            continue;
        }
        const char* typeName = element->GetData();
        std::string plugin;
        if (oxXMLElement* pluginElement = element->FindPath("Plugin"))
            plugin = pluginElement->GetData();
        ccmCommand* command = nullptr;
        // A Plugin element that holds just two quote characters counts as no plugin.
        if (!plugin.empty() && plugin != "\"\"")
        {
            ccmPluginCommandSet* set = FindPluginCommandSet(oxFixedString(plugin.c_str()));
            ccmCommandDesc* desc = set ? set->FindDesc(oxFixedString(typeName)) : nullptr;
            command = desc ? set->CreateCommand((u32)desc->GetTypeId()) : nullptr;
            if (!command)
            {
                OX_ERROR(s_szModule, "Can't serialize <%s> plugin command <%d> <%s>", plugin.c_str(), index, typeName);
                // A record with a gap would replay differently, so the commands read so far are
                // dropped as well.
                ClearRecord();
                return false;
            }
        }
        else
        {
            ccmCommandDesc* desc = FindDesc(typeName);
            ccmCommand* prototype = desc ? GetPrototype((u32)desc->GetTypeId()) : nullptr;
            command = prototype ? prototype->Clone() : nullptr;
            if (!command)
            {
                OX_ERROR(s_szModule, "Can't serialize command <%d> <%s>", index, typeName);
                ClearRecord();
                return false;
            }
        }
        result = command->Serialize(element, true) && result;
        // The index counts Header elements too: with one Header in front, the first command has
        // index 1 and entry number 2.
        command->SetRecordEntry((u32)index + 1);
        m_vRecord.push_back(command);
    }
    DropUnsignedConsoleLines(signature);

    bool fast = false;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kGameCommandSettings, "Command/FastReplay"), fast);
    // Shortens the waits between commands: gaps of up to 3 frames stay, longer ones become 4.
    // Frames 10, 12, 50, 51 turn into 10, 12, 16, 17. A stamp lower than the one before wraps to a
    // huge unsigned gap and also becomes 4. Step stamps are not changed.
    if (fast && !m_vRecord.empty())
    {
        u32 previousRead = m_vRecord[0]->GetFrameID();
        u32 previousNew = previousRead;
        for (size_t i = 1; i < m_vRecord.size(); ++i)
        {
            const u32 read = m_vRecord[i]->GetFrameID();
            const u32 gap = read - previousRead;
            previousNew += gap <= 3 ? gap : 4;
            m_vRecord[i]->SetFrameID(previousNew);
            previousRead = read;
        }
    }
    return result;
}

bool agGameCommandManager::LoadAndReplayFile(const char* path, u32 frameOffset)
{
    if (!SerializeCommandFile(path, true))
        return false;
    // StartReplay acts only from idle, so recording has to stop first. It stops only after a
    // successful load, so a failed one does not change the state.
    StopRecording();
    StartReplay(frameOffset);
    return true;
}

void agGameCommandManager::StartRecording()
{
    if (m_eState != E_STATE_IDLE)
        return;
    // Frame stamps count from the start of the recording.
    m_uFrame = 0;
    m_eState = E_STATE_RECORDING;
}

void agGameCommandManager::StopRecording()
{
    if (m_eState == E_STATE_RECORDING)
        m_eState = E_STATE_IDLE;
}

void agGameCommandManager::StartReplay(u32 frameOffset)
{
    if (m_eState == E_STATE_IDLE)
    {
        m_eState = E_STATE_REPLAYING;
        // Frame stamps are taken relative to the present frame: with m_uFrame at 200 and an offset
        // of 10, a command stamped 5 is due at frame 215.
        m_uReplayFrameOffset = frameOffset + m_uFrame;
        // No command has been replayed yet, so the first one must not wait for the interface
        // frames.
        m_bReplayedByFrame = false;
        // A frame time the game already fixes (a headless run's) stays; the replay's own
        // fixed delta stands in for the wall clock otherwise. Either way the end restores it.
        m_oPriorDelta = m_pTimer ? m_pTimer->GetDeltaOverride() : cglTimer::DeltaOverride();
        if (!m_bRealTime && m_pTimer && !m_oPriorDelta)
            m_pTimer->SetDeltaOverride([](f32& delta) {
                delta = s_fReplayDelta;
                return true;
            });
    }
    vcmCommandBase::GetReceivers().SetReplayFlag(false);
}

void agGameCommandManager::EndReplay()
{
    // Comes before the state test, so the flag is raised even when no replay is running.
    vcmCommandBase::GetReceivers().SetReplayFlag(true);
    if (m_eState != E_STATE_REPLAYING)
        return;
    m_eState = E_STATE_IDLE;
    if (m_pTimer)
        m_pTimer->SetDeltaOverride(m_oPriorDelta);
    m_oPriorDelta = cglTimer::DeltaOverride();
    if (m_bRecordReplays)
    {
        // The played commands, as they were read, are the record; the frame count goes on.
        for (ccmCommand* command : m_vRecord)
            OX_DELETE(command);
        m_vRecord.swap(m_vPlayed);
        m_vPlayed.clear();
        // Set directly because StartRecording would put m_uFrame back to 0.
        m_eState = E_STATE_RECORDING;
    }
}

// Ends a replay early: EndReplay deletes the commands not yet played and makes the played ones the
// record. Without m_bRecordReplays this does nothing.
void agGameCommandManager::TakePlayedAsRecord()
{
    if (m_eState == E_STATE_REPLAYING && m_bRecordReplays)
        EndReplay();
}

// Reads the city clock, or m_SimStepSource in its place when one is set. False means there is no
// usable time.
bool agGameCommandManager::ReadSimStep(u32& turn, u32& step, u32& stepsPerTurn, u64& global) const
{
    if (m_SimStepSource)
        return m_SimStepSource(turn, step, stepsPerTurn, global);
    scTimeManager* time = scTimeManager::s_FindInstance();
    return time && time->GetTimeStamp(turn, step, stepsPerTurn, global);
}

// Remembers the kind of stamp and the frame of the command about to run, and restarts the frame
// count by which Update may hold back the next one.
void agGameCommandManager::NoteReplayed(const ccmCommand& command)
{
    // Read before the command runs: its execution stamps it with the replay's own frame.
    m_bReplayedByFrame = command.GetStepID() == (s32)ccmCommand::E_NO_STEP;
    m_uLastReplayFrameID = command.GetFrameID();
    m_uFramesSinceReplayed = 0;
}

void agGameCommandManager::Update(const cglTimeDesc& time)
{
    ccmCommandManager::Update(time);
    if (m_eState != E_STATE_REPLAYING)
        return;
    // Counts once per Update and stops at the limit, so it can't overflow however long the next
    // command takes to come due.
    if (m_uFramesSinceReplayed < E_INTERFACE_FRAMES)
        ++m_uFramesSinceReplayed;
    // Plays the front command when it is due; the order of the list is never changed. After a
    // frame-stamped command the loop ends until the next Update, while step-stamped ones go on as
    // long as the next is due as well.
    for (;;)
    {
        if (m_vRecord.empty())
        {
            EndReplay();
            return;
        }
        u32 turn = 0, step = 0, stepsPerTurn = 0;
        u64 global = 0;
        // Without a clock time this stays -1, which no step stamp of 0 or more equals, so such a
        // command waits.
        s32 currentStep = -1;
        if (ReadSimStep(turn, step, stepsPerTurn, global))
            currentStep = (s32)step;
        else
            global = 0;
        ccmCommand* command = m_vRecord.front();
        const s32 s = command->GetStepID();
        bool again = false;
        if (s == (s32)ccmCommand::E_NO_STEP)
        {
            if (m_uFrame < command->GetFrameID() + m_uReplayFrameOffset)
                return;
            // A later stamp ran in a later frame of play, after the interface had answered the
            // command before it: a tool opened through a view message is open from the second
            // frame after on. A frame of the replay may hold many stamps (a headless frame is a
            // step of the city clock), so the command waits those frames here too.
            if (m_bReplayedByFrame && command->GetFrameID() > m_uLastReplayFrameID &&
                m_uFramesSinceReplayed < E_INTERFACE_FRAMES)
                return;
        }
        else if (s < 0)
        {
            // A negative stamp counts clock steps since the last replayed command: with -3 and a
            // last step of 100, it is due from step 103. The widening to s64 lets even the lowest
            // s32 be negated without overflow.
            if (global < m_uLastReplayStep + (u64)(-(s64)s))
                return;
            again = true;
        }
        else
        {
            // The stamp is the step within a turn and must match exactly; the turn itself is not
            // compared.
            if (s != currentStep)
                return;
            again = true;
        }
        // Taken out before it runs, so a ClearRecord during its execution can't delete it.
        m_vRecord.erase(m_vRecord.begin());
        // A record is outside input: a line naming what the game lacks is refused on its
        // own, and the lines after it still play.
        oxString reason;
        if (!command->CanReplay(reason))
        {
            OX_ERROR(s_szModule, "Game/ReplayCommands: entry %u of the record (%s) is refused: %s",
                     command->GetRecordEntry(), command->GetDesc() ? command->GetDesc()->GetName().c_str() : "?",
                     reason.c_str());
            ReleaseCommand(command, true);
            // A refused entry still moves the reference step, so negative stamps after it count
            // from here. It is not added to m_vPlayed.
            m_uLastReplayStep = global;
            if (!again)
                return;
            continue;
        }
        NoteReplayed(*command);
        ExecuteCommand(command);
        if (m_bRecordReplays)
            m_vPlayed.push_back(command);
        else
            ReleaseCommand(command, true);
        m_uLastReplayStep = global;
        if (!again)
            return;
    }
}

bool agGameCommandManager::Serialize(oxStreamIO& stream, cbSave& save)
{
    {
        // Handled before any return, so the tag is in the stream whatever the header id.
        cbSerializeTag tag(stream, 0);
    }
    if (save.GetHeaderId() != 0)
        return true;
    bool fullRecord = false;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kGameCommandSettings, "Command/FullRecord"), fullRecord);
    if (stream.IsReading())
    {
        // After a load, the record starts empty at frame 0. With Command/FullRecord set, one
        // record runs on across loads and saves.
        if (m_eState == E_STATE_RECORDING && !fullRecord)
        {
            ClearRecord();
            StopRecording();
            StartRecording();
        }
        else if (m_eState == E_STATE_IDLE)
            StartRecording();
        return true;
    }
    if (m_eState == E_STATE_RECORDING && !fullRecord)
    {
        // Writes the commands gathered so far next to the save, as "Town.Commands.xml" for
        // "Town.sav"; what follows goes into a new record.
        SerializeCommandFile(GetCommandFilePath(save.GetPath().c_str()).c_str(), false);
        ClearRecord();
        // StartRecording does nothing unless idle, so this stop is what lets the frame count
        // restart.
        StopRecording();
        StartRecording();
    }
    return true;
}

void agGameCommandManager::DoCommandSimState()
{
    if (!m_bAntiCheat)
        return;
    oxString state;
    if (scHistoryManager* history = scHistoryManager::s_FindInstance())
        history->GetSimState(state);
    u8 digest[E_OX_SHA1_SIZE] = {};
    oxSHA1::Compute(state.c_str(), state.GetLength(), digest);
    // Two digits a byte plus the closing zero. Each snprintf below overwrites the zero left by the
    // one before, and the last zero ends the string.
    char hash[2 * E_OX_SHA1_SIZE + 1];
    for (u32 i = 0; i < E_OX_SHA1_SIZE; ++i)
        std::snprintf(hash + 2 * i, 3, "%02X", digest[i]);

    scTimeManager* time = scTimeManager::s_FindInstance();
    u32 turn = 0, step = 0, stepsPerTurn = 0;
    u64 global = 0;
    const bool active = ReadSimStep(turn, step, stepsPerTurn, global);
    // Numbers the steps across turns: with 60 steps a turn, turn 3 and step 5 give 185. Keys stay
    // distinct as long as the steps per turn don't change and step stays below them.
    const u32 key = stepsPerTurn * turn + step;
    oxString log;
    if (m_bAntiCheatDebug)
    {
        if (oxLog* current = oxLog::s_GetInstance())
            if (oxLogFile* buffer = current->GetModuleBuffer("ANTICHEAT"))
            {
                log = buffer->m_sPending.c_str();
                // Emptied after the copy, so each state record holds only the lines logged since
                // the one before.
                buffer->m_sPending.clear();
            }
    }
    if (active && time && time->GetSimStates())
    {
        scSimStateRecord record;
        record.m_sHash = hash;
        if (m_bAntiCheatDebug)
        {
            record.m_sState = state;
            record.m_sLog = log;
        }
        (*time->GetSimStates())[key] = record;
    }
    // A replay adds no state commands of its own. Otherwise the hash goes out with turn and step
    // as text, such as "3;5", provided the type has a command class.
    if (!IsReplaying() && GetPrototype(E_TYPE_SIMSTATE))
    {
        char turnStep[32];
        std::snprintf(turnStep, sizeof(turnStep), "%d;%d", (s32)turn, (s32)step);
        const oxString a(hash), b(turnStep);
        CreateCommand(E_TYPE_SIMSTATE, false, &a, &b);
    }
}
