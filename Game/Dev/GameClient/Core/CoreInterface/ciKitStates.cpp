/*
 * Backs the movie kit with the game's memory, files, texts, commands and messages. A file request
 * runs from OpenFile through ResolveFile, which rewrites the reference, to OpenGameFile, which has
 * ConfinePath split the path into a type and a relative part before a stream loads it. The loaded
 * stream then belongs to a ciMemoryFile, which serves reads from its buffer. Translate works by
 * localisation key and by Lua variable, and the Lua lookup returns its value in a LocVarQuery on
 * the caller's stack.
 */
#include "ciKitStates.h"

#include <cstring>
#include <string>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "ciScaleformManager.h"
#include "cloLocalizationManager.h"
#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStreamBin.h"

extern "C"
{
#include <lua.h>

    namespace
    {
    // The settings ciFileOpener reads.
    constexpr cbSettingDecl kFileOpenerSettings[] = {
        cbSettingDecl::Bool("Interface/ScaleformImagesCheck", "0"),
    };
    } // namespace

    cbSettingTable ciFileOpener::s_GetSettings() { return cbMakeSettingTable(kFileOpenerSettings); }
}

// ---- allocator ----
void* ciAllocator::Alloc(size_t size, size_t) { return OX_MALLOC(size ? size : 1, E_ALLOCATOR); }

void* ciAllocator::Realloc(void* p, size_t, size_t newSize, size_t)
{
    // A new size of zero is raised to one byte, as in Alloc, so no zero-byte request reaches the
    // memory manager from here.
    return OX_REALLOC(p, newSize ? newSize : 1, E_ALLOCATOR);
}

bool ciAllocator::Free(void* p, size_t, size_t)
{
    if (p)
        OX_FREE(p);
    return true;
}

// ---- memory file ----
ciMemoryFile::ciMemoryFile(const oxString& path, oxStreamBin* stream)
    : m_sPath(path)
    , m_pStream(stream)
    , m_pData(stream ? stream->GetBuffer() : nullptr)
    , m_uSize(stream && stream->GetBuffer() ? stream->GetSize() : 0)
{}

ciMemoryFile::~ciMemoryFile()
{
    if (m_pStream)
        OX_DELETE(m_pStream);
}

int ciMemoryFile::Read(void* buffer, int n)
{
    if (n <= 0 || !buffer)
        return 0;
    // m_uPos never exceeds m_uSize, so the subtraction cannot wrap. With 100 bytes in the buffer
    // and the position at 90, a request for 20 yields 10.
    const u32 count = (u32)n < m_uSize - m_uPos ? (u32)n : m_uSize - m_uPos;
    // An empty file may have a null m_pData, so memcpy is not called for zero bytes.
    if (count)
        std::memcpy(buffer, m_pData + m_uPos, count);
    m_uPos += count;
    return (int)count;
}

int ciMemoryFile::SkipBytes(int n)
{
    if (n <= 0)
        return 0;
    const u32 count = (u32)n < m_uSize - m_uPos ? (u32)n : m_uSize - m_uPos;
    m_uPos += count;
    return (int)count;
}

int ciMemoryFile::Seek(int offset, int origin)
{
    // 64-bit arithmetic keeps the sum of an unsigned position and a signed offset from wrapping
    // before it is clamped.
    long long pos;
    switch (origin)
    {
    case Seek_Cur:
        pos = (long long)m_uPos + offset;
        break;
    case Seek_End:
        // The offset counts backwards here: 10 from the end of 100 bytes gives position 90, and a
        // negative offset stops at the end.
        pos = (long long)m_uSize - offset;
        break;
    default:
        pos = offset;
        break;
    }
    if (pos < 0)
        pos = 0;
    if (pos > (long long)m_uSize)
        pos = m_uSize;
    m_uPos = (u32)pos;
    return (int)m_uPos;
}

// ---- file opener ----
namespace
{
bool SettingOn(const cbSettingDecl& setting)
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    bool value = false;
    return settings && settings->Read(setting, value) && value;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return text;
}

std::string Slashes(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

// The rest of path after the folder, or false when it is not inside it.
bool Inside(const std::string& path, std::string folder, std::string& rest)
{
    // An empty folder would become "/" below and then match every rooted path.
    if (folder.empty())
        return false;
    // The closing slash makes the match end at a folder boundary, so "/game" does not contain
    // "/game2/a.dds".
    if (folder.back() != '/')
        folder.push_back('/');
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    rest = path.substr(folder.size());
    return true;
}
} // namespace

bool ciFileOpener::ResolveFile(const oxString& reference, oxString& path)
{
    oxString drive, dir, title, ext;
    oxFileFunc::SplitPath(reference, &drive, &dir, &title, &ext);
    std::string givenExtension = ext.c_str();
    if (!givenExtension.empty() && givenExtension[0] == '.')
        givenExtension.erase(0, 1);
    const std::string extension = Lower(givenExtension);
    std::string directory = Slashes(std::string(drive.c_str()) + dir.c_str());
    while (!directory.empty() && directory.back() == '/')
        directory.pop_back();

    if (extension == "png" || extension == "tga")
    {
        if (SettingOn(cbDeclared(kFileOpenerSettings, "Interface/ScaleformImagesCheck")))
        {
            ciScaleformManager::s_ShowMessageBox(
                (std::string("[SCALEFORM] Bad image format : ") + reference.c_str() + ". Please use dds image.")
                    .c_str());
            return false;
        }
        // A png reference is looked up as a tga of the same title. "Icons\sword.png" tries
        // "Icons/sword.tga" first and, if that does not exist, gives
        // "Data/Interface/Texture/sword.tga", whose existence is not tested here.
        const std::string beside = (directory.empty() ? std::string() : directory + "/") + title.c_str() + ".tga";
        oxString relative;
        u32 type = 0;
        if (ConfinePath(oxString(beside.c_str()), relative, type) && oxFileFunc::FileExist(relative, type))
            path = oxString(beside.c_str());
        else
            path = oxString((std::string("Data/Interface/Texture/") + title.c_str() + ".tga").c_str());
        return true;
    }
    if (extension == "dds" || extension == "gfx")
    {
        oxString normal(directory.c_str());
        oxFileFunc::NormalizePath(normal);
        std::string folder = normal.c_str();
        // Absolute references into the installation or the user folders become
        // paths under "data/" or "live/".
        const std::string probe = "/" + folder + "/";
        // The slashes added at both ends let "data" match as the first or last folder too. The
        // last "/data/" wins, unless a "/live/" follows it: "x/data/ui" becomes "data/ui", and
        // "x/data/live/ui" becomes "live/ui". With neither, the folder stays whole.
        size_t cut = std::string::npos;
        const size_t data = probe.rfind("/data/");
        if (data != std::string::npos)
        {
            cut = data;
            const size_t live = probe.rfind("/live/");
            if (live != std::string::npos && live > data)
                cut = live;
        }
        else
            cut = probe.rfind("/live/");
        if (cut != std::string::npos)
        {
            folder = probe.substr(cut + 1);
            while (!folder.empty() && folder.back() == '/')
                folder.pop_back();
        }
        path =
            oxString(((folder.empty() ? std::string() : folder + "/") + title.c_str() + "." + givenExtension).c_str());
        return true;
    }
    path = reference;
    return true;
}

// The outputs count only when the result is true. A path with a drive letter is refused, a rooted
// one has to lie in the install folder or one of the user folders, and a relative one must not
// climb out after folding.
bool ciFileOpener::ConfinePath(const oxString& path, oxString& relative, u32& pathType)
{
    std::string p = Slashes(path.c_str());
    const bool hasDrive =
        p.size() >= 2 && p[1] == ':' && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z'));
    if (hasDrive || (!p.empty() && p[0] == '/'))
    {
        if (hasDrive)
            return false;
        bool climbs = false;
        const std::string folded = oxFoldPath(p, &climbs);
        std::string rest;
        if (Inside(folded, oxUniFileFunc::GetInstallFolderUtf8(), rest))
            p = rest;
        else
        {
            bool found = false;
            for (u32 type = oxPathTypeValues::E_PERSONAL; type <= oxPathTypeValues::E_COMMON_APPDATA && !found; ++type)
            {
                if (Inside(folded, oxUniFileFunc::GetFolderUtf8(type), rest))
                {
                    relative = oxString(rest.c_str());
                    pathType = type;
                    found = true;
                }
            }
            return found;
        }
    }
    bool climbs = false;
    const std::string folded = oxFoldPath(p, &climbs);
    if (climbs || folded.empty() || folded[0] == '/')
        return false;
    relative = oxString(folded.c_str());
    // A relative path takes the install type if CheckPathType accepts it for that, and otherwise
    // the local application data type.
    pathType = oxUniFileFunc::CheckPathType(relative, oxPathTypeValues::E_INSTALL) ? oxPathTypeValues::E_INSTALL
                                                                                   : oxPathTypeValues::E_LOCAL_APPDATA;
    return true;
}

GFxFile* ciFileOpener::OpenGameFile(const oxString& path)
{
    oxString relative;
    u32 type = 0;
    // The stream has one owner at a time: a ciMemoryFile takes it after a successful load, and it
    // is deleted here only when the warning texture cannot be loaded either. A refused path ends
    // in the warning texture as well.
    oxStreamBin* stream = OX_NEW(ciAllocator::E_ALLOCATOR) oxStreamBin();
    if (ConfinePath(path, relative, type) && stream->LoadFile(relative, type))
        return new ciMemoryFile(relative, stream);
    stream->Reset();
    const oxString warning(s_szWarningTexture);
    if (stream->LoadFile(warning, oxPathTypeValues::E_INSTALL))
        return new ciMemoryFile(warning, stream);
    OX_DELETE(stream);
    return nullptr;
}

GFxFile* ciFileOpener::OpenFile(const char* url)
{
    oxString path;
    if (!url || !ResolveFile(oxString(url), path))
        return nullptr;
    return OpenGameFile(path);
}

// ---- translator ----
namespace
{
struct LocVarQuery
{
    const char* name = nullptr;
    // The text is copied into this fixed buffer because the Lua string may be collected once it is
    // off the stack. The extra byte keeps a full value of 2047 bytes zero-terminated.
    char value[ciTranslator::E_MAX_RESULT + 1] = {};
    size_t length = 0;
    bool found = false;
};

// Raw reads only: no metamethod runs, and any Lua error stays inside the protected call.
int ReadLocVar(lua_State* L)
{
    // Only plain locals are used here, because a Lua error may leave the function by a jump that
    // runs no destructors.
    LocVarQuery* query = static_cast<LocVarQuery*>(lua_touserdata(L, 1));
    lua_pushstring(L, "LocVar");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_type(L, -1) != LUA_TTABLE)
        return 0;
    lua_pushstring(L, query->name);
    lua_rawget(L, -2);
    // Numbers are not converted: a LocVar entry that is not a string leaves found false, and the
    // name yields no text.
    if (lua_type(L, -1) != LUA_TSTRING)
        return 0;
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    if (length > ciTranslator::E_MAX_RESULT)
        length = ciTranslator::E_MAX_RESULT;
    std::memcpy(query->value, text, length);
    query->length = length;
    query->found = true;
    return 0;
}

bool IsNameChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Decodes by the lead byte: the bytes E2 82 AC give 2, then 0x82, then 0x20AC. A stray byte or a
// broken sequence gives 0xFFFD, also where the cut at E_MAX_RESULT splits a character.
void AppendUtf8(std::u16string& out, const char* text, size_t length)
{
    for (size_t i = 0; i < length;)
    {
        const unsigned char c = (unsigned char)text[i];
        unsigned code = 0xFFFD;
        size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
        code = c < 0x80 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : extra == 3 ? c & 0x07 : 0xFFFD;
        size_t used = 1;
        for (size_t k = 0; k < extra; ++k, ++used)
        {
            // The count in used stops at the offending byte, so that byte starts the next
            // character and is not lost.
            if (i + used >= length || ((unsigned char)text[i + used] & 0xC0) != 0x80)
            {
                code = 0xFFFD;
                break;
            }
            code = (code << 6) | ((unsigned char)text[i + used] & 0x3F);
        }
        i += used;
        if (code >= 0x10000 && code <= 0x10FFFF)
        {
            // UTF-16 needs two units here: 0x1F600 less 0x10000 is 0xF600, which gives 0xD83D and
            // 0xDE00.
            code -= 0x10000;
            out.push_back((char16_t)(0xD800 + (code >> 10)));
            out.push_back((char16_t)(0xDC00 + (code & 0x3FF)));
        }
        else
            out.push_back((char16_t)(code > 0xFFFF ? 0xFFFD : code));
    }
}
} // namespace

lua_State* ciTranslator::FindLuaState() const
{
    if (m_pLuaState)
        return m_pLuaState;
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
    return state ? state->GetCState() : nullptr;
}

bool ciTranslator::Translate(const std::u16string& text, std::u16string& result)
{
    bool changed = false;
    if (text.size() >= 2 && text[0] == u'&')
    {
        const std::u16string key = text.substr(1);
        cloLocalizationManager* loc = cloLocalizationManager::s_FindInstance();
        if (const oxUniString* found = loc ? loc->GetTextW(key.c_str()) : nullptr)
        {
            result.assign(found->c_str());
            changed = true;
        }
    }
    if (text.find(u'@') == std::u16string::npos)
        return changed;

    lua_State* L = FindLuaState();
    std::u16string built;
    // A name ends at the first character that is not an ASCII letter, digit or underscore: with
    // LocVar.Player set to "Ann", "Hi @Player!" becomes "Hi Ann!".
    for (size_t i = 0; i < text.size() && built.size() < E_MAX_RESULT;)
    {
        if (text[i] != u'@')
        {
            built.push_back(text[i++]);
            continue;
        }
        ++i;
        std::string name;
        while (i < text.size() && IsNameChar(text[i]))
        {
            // Characters past E_MAX_NAME are still consumed, so the tail of a long name does not
            // show up in the result.
            if (name.size() < E_MAX_NAME)
                name.push_back((char)text[i]);
            ++i;
        }
        // Without a Lua state or a name, the "@" and the name are dropped.
        if (!L || name.empty())
            continue;
        LocVarQuery query;
        query.name = name.c_str();
        // The saved height puts the Lua stack back as it was, whether or not the call succeeded.
        const int top = lua_gettop(L);
        csScriptGuard::s_ProtectedCCall(L, &ReadLocVar, &query);
        lua_settop(L, top);
        if (query.found)
            AppendUtf8(built, query.value, query.length);
    }
    // The loop tests the length only before each step, and one value can add many characters, so
    // the excess is cut here.
    if (built.size() > E_MAX_RESULT)
        built.resize(E_MAX_RESULT);
    result = built;
    return true;
}

// ---- command handler and log ----
void ciCommandHandler::Callback(GFxMovieView* movie, const char* command, const char* args)
{
    if (m_pManager)
        m_pManager->OnFSCommand(movie, command, args);
}

void ciKitLog::LogMessageVarg(MessageKind kind, const char* text)
{
    // Each message replaces the previous one. A script message "x" in the log "Movie HUD" is kept
    // as "Movie HUD : Script x"; null text counts as empty.
    m_sLast = m_sName + (kind == Log_Script ? " : Script " : " : ") + (text ? text : "");
}
