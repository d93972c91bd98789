/*
 * Lets Lua scripts list, test, hash, copy, extract, read, write and run files by turning each
 * registered call into work for the engine's file classes. Functions that touch the disk first
 * pass the script's path and path type through Allowed, and give a plain empty, zero or false
 * value when it refuses. Short forms use path type 0 and share the code of their Ex forms.
 * Listings and text readers collect strings first and hand them to AppendLines, which fills the
 * script's table. Init must run before FileOpen can work, and text results live in member buffers
 * that later calls overwrite.
 */
#include "ascFileSystemAPI.h"

#include <cstring>

#include "ascTxtLines.h"
#include "cbPools.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "csScriptSandbox.h"
#include "oxDigest.h"
#include "oxFile.h"
#include "oxFilePack.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxSHA1.h"
#include "oxStreamBin.h"
#include "oxStringMap.h"

namespace
{
const char* const kModule = "SCRIPT";
// What GetFileHashEx gives when it has no digest: 40 digits and the ending zero make 41 bytes. It
// must be no shorter than m_szSHA1, because memcpy reads sizeof(m_szSHA1) bytes from it.
const char* const kNoHash = "0000000000000000000000000000000000000000";

// The text readers read block by block, so the bytes held grow only with what the
// file really holds; past this size a file is no text file of the game.
constexpr size_t kMaxTextBytes = size_t(1) << 30;

// Callers test this before the path or file, so a call with a wrong list argument does no disk
// work and leaves only the error in the log.
bool IsTable(const char* function, const LuaPlus::LuaObject& table)
{
    if (table.IsTable())
        return true;
    OX_ERROR(kModule, "%s: the list argument is not a table, nothing appended", function);
    return false;
}
} // namespace

// The object starts without a write file; until Init has run, FileOpen gives null.
ascScriptBaseAPI* ascFileSystemAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascFileSystemAPI(); }

// Covers an object destroyed without Exit. After a normal Exit the pointer is null and nothing is
// done twice.
ascFileSystemAPI::~ascFileSystemAPI()
{
    if (m_pWriteFile)
        Exit();
}

bool ascFileSystemAPI::Init()
{
    // A repeated Init keeps the present object, so a file open in it stays open and its handle
    // stays valid.
    if (!m_pWriteFile)
        m_pWriteFile = OX_NEW(E_POOL_APPLI) oxFile();
    return true;
}

bool ascFileSystemAPI::Exit()
{
    // The pointer is cleared after the delete, so a second Exit does nothing and FileWrite or
    // FileClose refuse a handle kept from before.
    if (m_pWriteFile)
    {
        if (m_pWriteFile->IsOpen())
            m_pWriteFile->Close();
        OX_DELETE(m_pWriteFile);
        m_pWriteFile = nullptr;
    }
    return true;
}

// The strings are the names scripts call, so renaming one breaks the scripts that use it, whatever
// the C++ method is called. The result is the base class's own.
bool ascFileSystemAPI::Register()
{
    const char* const t = "FileSystem";
    RegisterTable(t);
    RegisterFunction(t, "GetCurPath", &ascFileSystemAPI::GetCurPath);
    RegisterFunction(t, "GetFoldersList", &ascFileSystemAPI::GetFoldersList);
    RegisterFunction(t, "GetFilesList", &ascFileSystemAPI::GetFilesList);
    RegisterFunction(t, "GetParentDir", &ascFileSystemAPI::GetParentDir);
    RegisterFunction(t, "IsDirectory", &ascFileSystemAPI::IsDirectory);
    RegisterFunction(t, "CreateDirectory", &ascFileSystemAPI::CreateDirectory);
    RegisterFunction(t, "CopyFile", &ascFileSystemAPI::CopyFile);
    RegisterFunction(t, "FileExist", &ascFileSystemAPI::FileExist);
    RegisterFunction(t, "GetFileSize", &ascFileSystemAPI::GetFileSize);
    RegisterFunction(t, "GetFileHash", &ascFileSystemAPI::GetFileHash);
    RegisterFunction(t, "SetWritable", &ascFileSystemAPI::SetWritable);
    RegisterFunction(t, "DoFile", &ascFileSystemAPI::DoFile);
    RegisterFunction(t, "ExtractFromPak", &ascFileSystemAPI::ExtractFromPak);
    RegisterFunction(t, "LoadTxtFile", &ascFileSystemAPI::LoadTxtFile);
    RegisterFunction(t, "GetFoldersListEx", &ascFileSystemAPI::GetFoldersListEx);
    RegisterFunction(t, "GetFilesListEx", &ascFileSystemAPI::GetFilesListEx);
    RegisterFunction(t, "GetParentDirEx", &ascFileSystemAPI::GetParentDirEx);
    RegisterFunction(t, "IsDirectoryEx", &ascFileSystemAPI::IsDirectoryEx);
    RegisterFunction(t, "CreateDirectoryEx", &ascFileSystemAPI::CreateDirectoryEx);
    RegisterFunction(t, "CopyFileEx", &ascFileSystemAPI::CopyFileEx);
    RegisterFunction(t, "FileExistEx", &ascFileSystemAPI::FileExistEx);
    RegisterFunction(t, "GetFileSizeEx", &ascFileSystemAPI::GetFileSizeEx);
    RegisterFunction(t, "GetFileHashEx", &ascFileSystemAPI::GetFileHashEx);
    RegisterFunction(t, "GetFileMD5", &ascFileSystemAPI::GetFileMD5);
    RegisterFunction(t, "SetWritableEx", &ascFileSystemAPI::SetWritableEx);
    RegisterFunction(t, "DoFileEx", &ascFileSystemAPI::DoFileEx);
    RegisterFunction(t, "ExtractFromPakEx", &ascFileSystemAPI::ExtractFromPakEx);
    RegisterFunction(t, "LoadTxtFileEx", &ascFileSystemAPI::LoadTxtFileEx);
    RegisterFunction(t, "LoadTxtFileAscii", &ascFileSystemAPI::LoadTxtFileAscii);
    RegisterFunction(t, "RemoveDir", &ascFileSystemAPI::RemoveDir);
    RegisterFunction(t, "RemoveFile", &ascFileSystemAPI::RemoveFile);
    RegisterFunction(t, "FileOpen", &ascFileSystemAPI::FileOpen);
    RegisterFunction(t, "FileWrite", &ascFileSystemAPI::FileWrite);
    RegisterFunction(t, "FileClose", &ascFileSystemAPI::FileClose);
    return ascScriptBaseAPI::Register();
}

// Tests run in order: known type, confined path, then the write rule. For example, reading
// "data/a.txt" with type 5 passes while writing it is refused, and "../a.txt" is refused with any
// type. The caller's name is passed in only for the log.
bool ascFileSystemAPI::Allowed(const char* function, const char* path, u32 type, bool writing)
{
    // The type is unsigned, so this one upper bound covers the whole range. The log shows at most
    // 260 characters of the path, which has not been checked yet at this point.
    if (type >= oxPathTypeValues::E_PATH_TYPE_COUNT)
    {
        OX_ERROR(kModule, "%s: path type %u is no path type, \"%.260s\" refused", function, type, path);
        return false;
    }
    if (!oxIsConfinedPath(path))
    {
        OX_ERROR(kModule, "%s: \"%.260s\" refused: a path must be relative and below its folder, without \"..\"",
                 function, path);
        return false;
    }
    // The install tree (type 0, and type 5 which names the same folder) holds the
    // game's own files: scripts write only in the user folders.
    if (writing && (type == oxPathTypeValues::E_INSTALL || type == oxPathTypeValues::E_PROGRAM_FILES))
    {
        OX_ERROR(kModule, "%s: \"%s\" refused: scripts write only in the user folders (path types 1 to 4), not %u",
                 function, path, type);
        return false;
    }
    return true;
}

const char* ascFileSystemAPI::GetCurPath()
{
    // Kept in the member so that the returned pointer outlives this call. GetParentDir uses the
    // same member, so the next call of either replaces the text.
    m_sResult = oxCurrentDirectory().c_str();
    return m_sResult.c_str();
}

// Shared by the four listing functions. The names are gathered completely before the table is
// touched, and they carry no folder part, so a script must join them to the path it asked for.
void ascFileSystemAPI::ListFolder(const char* function, const char* path, const char* pattern,
                                  LuaPlus::LuaObject& table, u32 type, bool folders)
{
    if (!IsTable(function, table) || !Allowed(function, path, type, false))
        return;
    oxStringList entries;
    // The pattern is null when folders are wanted, so the fixed "*.*" also keeps a null pointer
    // out of oxString.
    oxFileFunc::ListFiles(entries, oxString(path), oxString(folders ? "*.*" : pattern), false, true, folders, type);
    std::vector<std::string> names;
    for (const oxString& entry : entries)
    {
        // When files are wanted, an entry that turns out to be a directory is left out.
        if (folders)
        {
            // The file title of "<entry>.dir" keeps dots inside the folder name.
            oxString dir = entry;
            // A folder "v1.2" becomes "v1.2.dir", whose title is "v1.2"; without the suffix the
            // title would stop at "v1".
            dir += ".dir";
            names.emplace_back(oxFileFunc::GetFileTitle(dir).c_str());
        }
        else if (!oxFileFunc::IsDirectory(entry, type))
            names.emplace_back(oxFileFunc::GetFileName(entry).c_str());
    }
    AppendLines(table, names);
}

void ascFileSystemAPI::GetFoldersList(const char* path, LuaPlus::LuaObject table)
{
    ListFolder("GetFoldersList", path, nullptr, table, 0, true);
}

void ascFileSystemAPI::GetFilesList(const char* path, const char* pattern, LuaPlus::LuaObject table)
{
    ListFolder("GetFilesList", path, pattern, table, 0, false);
}

void ascFileSystemAPI::GetFoldersListEx(const char* path, LuaPlus::LuaObject table, u32 type)
{
    ListFolder("GetFoldersListEx", path, nullptr, table, type, true);
}

void ascFileSystemAPI::GetFilesListEx(const char* path, const char* pattern, LuaPlus::LuaObject table, u32 type)
{
    ListFolder("GetFilesListEx", path, pattern, table, type, false);
}

const char* ascFileSystemAPI::GetParentDir(const char* path)
{
    // Text only: nothing on disk is touched.
    const oxString given(path);
    m_sResult = oxFileFunc::GetDirectory(given);
    // With no directory part to give, the path comes back as it was. A script that climbs folder
    // by folder must therefore stop when the result equals what it passed in.
    if (m_sResult.IsEmpty() || m_sResult == oxString("."))
        m_sResult = given;
    return m_sResult.c_str();
}

// The type plays no part, since the answer is worked out from the text alone.
const char* ascFileSystemAPI::GetParentDirEx(const char* path, u32) { return GetParentDir(path); }

bool ascFileSystemAPI::IsDirectory(const char* path) { return IsDirectoryEx(path, 0); }

// A refused path gives false just like a path that is no directory; only the log tells them apart.
// The && keeps a refused path from reaching the disk.
bool ascFileSystemAPI::IsDirectoryEx(const char* path, u32 type)
{
    return Allowed("IsDirectory", path, type, false) && oxFileFunc::IsDirectory(oxString(path), type);
}

// Type 0 is the install tree, where Allowed refuses writing, so this form logs an error and gives
// false. The same holds for CopyFile and ExtractFromPak, and SetWritable changes nothing; scripts
// that write need the Ex forms with types 1 to 4.
bool ascFileSystemAPI::CreateDirectory(const char* path) { return CreateDirectoryEx(path, 0); }

bool ascFileSystemAPI::CreateDirectoryEx(const char* path, u32 type)
{
    return Allowed("CreateDirectory", path, type, true) && oxFileFunc::CreateDirectory(oxString(path), type);
}

bool ascFileSystemAPI::CopyFile(const char* destination, const char* source)
{
    return CopyFileEx(destination, 0, source, 0);
}

// The destination comes first, before the source. Both paths are checked before anything changes,
// and only the destination counts as written, so copying from type 0 to type 1 is allowed.
bool ascFileSystemAPI::CopyFileEx(const char* destination, u32 destinationType, const char* source, u32 sourceType)
{
    if (!Allowed("CopyFile", destination, destinationType, true) || !Allowed("CopyFile", source, sourceType, false))
        return false;
    const oxString target(destination);
    // An existing read-only target would block the overwrite, so it is made writable first. It
    // stays writable even if the copy then fails.
    if (oxFileFunc::ExistsOnDisk(target, destinationType))
        oxFileFunc::SetWritable(target, true, destinationType);
    return oxFileFunc::CopyFile(target, oxString(source), destinationType, sourceType);
}

bool ascFileSystemAPI::FileExist(const char* path) { return FileExistEx(path, 0); }

bool ascFileSystemAPI::FileExistEx(const char* path, u32 type)
{
    return Allowed("FileExist", path, type, false) && oxFileFunc::FileExist(oxString(path), type);
}

u32 ascFileSystemAPI::GetFileSize(const char* path) { return GetFileSizeEx(path, 0); }

// A refused path gives 0, the same value as an empty file, so a script that must tell them apart
// needs FileExistEx as well.
u32 ascFileSystemAPI::GetFileSizeEx(const char* path, u32 type)
{
    return Allowed("GetFileSize", path, type, false) ? oxFileFunc::GetFileSize(oxString(path), type) : 0u;
}

const char* ascFileSystemAPI::GetFileHash(const char* path, s32 ignored) { return GetFileHashEx(path, ignored, 0); }

// Gives a pointer into m_szSHA1, which the next hash call overwrites. The s32 argument is not
// used.
const char* ascFileSystemAPI::GetFileHashEx(const char* path, s32, u32 type)
{
    // Filled in before any test, so each early return below already has its answer, and no digest
    // of an earlier file can show through.
    std::memcpy(m_szSHA1, kNoHash, sizeof(m_szSHA1));
    if (!Allowed("GetFileHash", path, type, false))
        return m_szSHA1;
    oxFile file;
    if (!file.Open(oxString(path), oxString("rb"), type))
        return m_szSHA1;
    const u32 size = file.GetSize();
    u8 digest[E_OX_SHA1_SIZE];
    // An empty file is not hashed and keeps the row of zeros, not the SHA-1 of empty input. A
    // failed read of the stream ends the same way.
    if (size != 0 && sha1_stream(digest, &file, size))
    {
        const oxString text = oxSHA1::ToString(digest);
        std::strncpy(m_szSHA1, text.c_str(), sizeof(m_szSHA1) - 1);
        // strncpy writes no ending zero when the text fills the space, so it is set by hand.
        m_szSHA1[sizeof(m_szSHA1) - 1] = 0;
    }
    file.Close();
    return m_szSHA1;
}

const char* ascFileSystemAPI::GetFileMD5(const char* path, s32, u32 type)
{
    // Failure here is an empty string, unlike the 40 zeros of GetFileHashEx, so scripts must test
    // the two results differently.
    m_szMD5[0] = 0;
    std::string disk;
    // Allowed stands first, so a disk path is built only for a path that passed.
    if (!Allowed("GetFileMD5", path, type, false) || !oxFileFunc::GetDiskPath(oxString(path), type, disk))
        return m_szMD5;
    // Straight from disk: an entry that only a pack holds has no MD5 here.
    if (!oxFileFunc::ExistsOnDisk(oxString(path), type))
        return m_szMD5;
    const oxString text = oxFileDigest::GetFileMD5(disk.c_str());
    std::strncpy(m_szMD5, text.c_str(), sizeof(m_szMD5) - 1);
    m_szMD5[sizeof(m_szMD5) - 1] = 0;
    return m_szMD5;
}

void ascFileSystemAPI::SetWritable(const char* path, bool writable) { SetWritableEx(path, writable, 0); }

void ascFileSystemAPI::SetWritableEx(const char* path, bool writable, u32 type)
{
    // Checked as writing in both directions: making a file read-only needs a user folder just as
    // making it writable does.
    if (Allowed("SetWritable", path, type, true))
        oxFileFunc::SetWritable(oxString(path), writable, type);
}

void ascFileSystemAPI::DoFile(const char* path) { DoFileEx(path, 0); }

// Gives the script no result: a refusal or a missing file is logged, while a missing script
// manager or Lua state ends the call silently.
void ascFileSystemAPI::DoFileEx(const char* path, u32 type)
{
    if (!Allowed("DoFile", path, type, false))
        return;
    // A script may write files in the user folders; only the install tree's own
    // files run, so nothing a script wrote is ever run as code.
    if (type != oxPathTypeValues::E_INSTALL)
    {
        // Type 5 is refused here too, although it names the same folder as type 0.
        OX_ERROR(kModule, "DoFile: \"%s\" refused: only files of the install folder (path type 0) run, not %u", path,
                 type);
        return;
    }
    const oxString file(path);
    if (!oxFileFunc::FileExist(file, type))
    {
        OX_ERROR(kModule, "File %s not found ", path);
        return;
    }
    // Run for a script of data, the file runs as data: in the sandbox.
    if (csScriptManager* scripts = csScriptManager::s_FindInstance())
        if (csLuaState* lua = scripts->GetLuaState())
        {
            // DoDataFile takes no path type; by this point the type can only be the install
            // folder.
            if (csScriptSandbox::s_IsDataCall())
                lua->DoDataFile(file);
            else
                lua->DoFile(file, type);
        }
}

// The pack is checked for reading and the destination for writing. The entry names something
// inside the pack, not a file on disk, so it is normalized as a key instead of going through
// Allowed.
bool ascFileSystemAPI::Extract(const char* function, const char* pack, u32 packType, const char* entry,
                               const char* destination, u32 destinationType, bool closeResult)
{
    if (!Allowed(function, pack, packType, false) || !Allowed(function, destination, destinationType, true))
        return false;
    oxFilePack reader;
    if (!reader.Open(oxString(pack), oxString("rb"), false, packType))
        return false;
    oxString key(entry);
    oxFileFunc::NormalizePath(key);
    oxStreamBin bytes;
    // The whole entry is held in memory before the destination is opened. Opening with "wb"
    // empties an existing file, so this order leaves the old file alone when the entry cannot be
    // extracted.
    if (!reader.ExtractFile(key, bytes))
        return false;
    oxFile out;
    if (!out.Open(oxString(destination), oxString("wb"), destinationType))
        return false;
    const u32 size = bytes.GetSize();
    // An empty entry skips Write and compares 0 with 0, so it succeeds and leaves an empty file.
    const u32 written = size ? out.Write(bytes.GetData(), 1, size) : 0;
    if (written != size)
    {
        out.Close(true);
        return false;
    }
    const bool closed = out.Close();
    // The Ex form reports a failed close; the short form passes false and gives true once all
    // bytes were written.
    return closeResult ? closed : true;
}

bool ascFileSystemAPI::ExtractFromPak(const char* pack, const char* entry, const char* destination)
{
    return Extract("ExtractFromPak", pack, 0, entry, destination, 0, false);
}

bool ascFileSystemAPI::ExtractFromPakEx(const char* pack, u32 packType, const char* entry, const char* destination,
                                        u32 destinationType)
{
    return Extract("ExtractFromPakEx", pack, packType, entry, destination, destinationType, true);
}

// False means the path was refused or the file did not open. A file past the size limit gives true
// with no bytes, after an error in the log.
bool ascFileSystemAPI::ReadBytes(const char* function, const char* path, const char* mode, u32 type, std::string& bytes)
{
    bytes.clear();
    if (!Allowed(function, path, type, false))
        return false;
    oxFile file;
    if (!file.Open(oxString(path), oxString(mode), type))
        return false;
    char block[4096];
    for (;;)
    {
        // Reading goes on until a read brings nothing. A file of 10000 bytes comes as 4096, 4096
        // and 1808 bytes, then 0 ends the loop.
        const u32 n = file.Read(block, 1, sizeof(block));
        if (n == 0)
            break;
        bytes.append(block, n);
        // Tested after the append, so a file of exactly kMaxTextBytes still passes and the buffer
        // never holds more than one block beyond it.
        if (bytes.size() > kMaxTextBytes)
        {
            OX_ERROR(kModule, "%s: \"%s\" is too large to read as text", function, path);
            bytes.clear();
            break;
        }
    }
    file.Close();
    return true;
}

// Adds to what the table already holds and clears nothing, so a script that reuses a table gets
// the new lines after the old ones.
void ascFileSystemAPI::AppendLines(LuaPlus::LuaObject& table, const std::vector<std::string>& lines)
{
    lua_State* L = table.GetCState();
    if (!L)
        return;
    // The height is restored at the end, so the pushed table does not stay on the caller's Lua
    // stack.
    const int top = lua_gettop(L);
    table.Push(L);
    for (const std::string& line : lines)
    {
        // Length-counted: the zero that ends a last line stays in the string.
        lua_pushlstring(L, line.data(), line.size());
        // With the line on top, the table is at -2. Its length is taken anew each time: a table of
        // 3 entries gets two lines at 4 and 5. lua_rawseti pops the line, which puts the table
        // back on top for the next round. The length is reliable only for a list without gaps.
        lua_rawseti(L, -2, int(lua_objlen(L, -2)) + 1);
    }
    lua_settop(L, top);
}

void ascFileSystemAPI::LoadTxtFile(const char* path, LuaPlus::LuaObject table) { LoadTxtFileEx(path, table, 0); }

void ascFileSystemAPI::LoadTxtFileEx(const char* path, LuaPlus::LuaObject table, u32 type)
{
    std::string bytes;
    // Opened as binary because a text mode may translate or stop at byte values that are just
    // halves of UTF-16 units.
    if (!IsTable("LoadTxtFile", table) || !ReadBytes("LoadTxtFile", path, "rb", type, bytes))
        return;
    std::vector<std::string> lines;
    ascSplitUtf16Lines(bytes, lines);
    AppendLines(table, lines);
}

void ascFileSystemAPI::LoadTxtFileAscii(const char* path, LuaPlus::LuaObject table, u32 type)
{
    std::string bytes;
    // Opened in text mode, unlike the UTF-16 reader, since here each byte is looked at as text by
    // itself.
    if (!IsTable("LoadTxtFileAscii", table) || !ReadBytes("LoadTxtFileAscii", path, "rt", type, bytes))
        return;
    std::vector<std::string> lines;
    ascSplitLines(bytes, lines);
    AppendLines(table, lines);
}

// The script gets no result, so it must look for the folder afterwards if it needs to know that it
// is gone.
void ascFileSystemAPI::RemoveDir(const char* path, u32 type)
{
    if (Allowed("RemoveDir", path, type, true))
        oxFileFunc::RemoveDirectory(oxString(path), type); // a failure is silent
}

void ascFileSystemAPI::RemoveFile(const char* path, u32 type)
{
    if (Allowed("RemoveFile", path, type, true))
        oxFileFunc::DeleteFile(oxString(path), type); // a failure is silent
}

// The handle is the address of the single write file, so it is the same value at each open. A
// script must close one file before it opens the next.
void* ascFileSystemAPI::FileOpen(const char* path, const char* mode, u32 type)
{
    if (!m_pWriteFile)
        return nullptr;
    // Tested before the path, so a second open is turned down whatever it asks for, and the first
    // file stays open and usable.
    if (m_pWriteFile->IsOpen())
    {
        OX_ERROR("LUA", "Trying to open %s, but another file is opened", path);
        return nullptr;
    }
    if (!Allowed("FileOpen", path, type, true))
        return nullptr;
    // Only writing modes: the write file is written, never read.
    if (mode[0] != 'w' && mode[0] != 'a')
    {
        // Only the first letter decides: "wb" and "ab" pass, while "r", "r+" and an empty mode end
        // here.
        OX_ERROR(kModule, "FileOpen: mode \"%.16s\" refused for \"%s\": the write file opens with \"w\" or \"a\"", mode,
                 path);
        return nullptr;
    }
    if (!m_pWriteFile->Open(oxString(path), oxString(mode), type))
        return nullptr;
    return m_pWriteFile;
}

bool ascFileSystemAPI::FileWrite(void* handle, const char* text)
{
    // The null test matters before Init and after Exit: a null handle would then equal
    // m_pWriteFile, and IsOpen would be called on a null pointer.
    if (!handle || handle != m_pWriteFile || !m_pWriteFile->IsOpen())
        return false;
    // The text ends at its first zero byte, and no line end is added; the script must put in its
    // own.
    const u32 size = u32(std::strlen(text));
    if (size == 0)
        return true;
    // A short write is a failed one.
    return m_pWriteFile->Write(text, 1, size) == size;
}

bool ascFileSystemAPI::FileClose(void* handle)
{
    if (!handle || handle != m_pWriteFile || !m_pWriteFile->IsOpen())
        return false;
    // Only the file is closed; the object stays for the next FileOpen. Closing twice gives false
    // the second time.
    m_pWriteFile->Close();
    return true;
}
