#pragma once
// The script table FileSystem: folder listings, path tests, copies, hashes,
// pack extraction, text files read into line lists, Lua files run, and one
// text file written at a time. Every path comes from a script and is confined:
// relative, below the base folder of its path type, no "..", no drive, no
// leading separator; a refused path is an Error on "SCRIPT" and the function
// gives its not-found value. Files are written only in the user folders (path
// types 1 to 4), never in the install tree, and only install-tree files run.
#include <string>
#include <vector>

#include "ascScriptBaseAPI.h"
#include "oxString.h"

class oxFile;

class ascFileSystemAPI : public ascScriptBaseAPI
{
public:
    ascFileSystemAPI() = default;
    ~ascFileSystemAPI() override;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    // Makes the write file; Exit closes and deletes it.
    bool Init() override;
    bool Exit() override;
    bool Register() override;

    const char* GetCurPath();
    void GetFoldersList(const char* path, LuaPlus::LuaObject table);
    void GetFilesList(const char* path, const char* pattern, LuaPlus::LuaObject table);
    const char* GetParentDir(const char* path);
    bool IsDirectory(const char* path);
    bool CreateDirectory(const char* path);
    bool CopyFile(const char* destination, const char* source);
    bool FileExist(const char* path);
    u32 GetFileSize(const char* path);
    const char* GetFileHash(const char* path, s32 ignored);
    void SetWritable(const char* path, bool writable);
    void DoFile(const char* path);
    bool ExtractFromPak(const char* pack, const char* entry, const char* destination);
    void LoadTxtFile(const char* path, LuaPlus::LuaObject table);
    void GetFoldersListEx(const char* path, LuaPlus::LuaObject table, u32 type);
    void GetFilesListEx(const char* path, const char* pattern, LuaPlus::LuaObject table, u32 type);
    const char* GetParentDirEx(const char* path, u32 type);
    bool IsDirectoryEx(const char* path, u32 type);
    bool CreateDirectoryEx(const char* path, u32 type);
    bool CopyFileEx(const char* destination, u32 destinationType, const char* source, u32 sourceType);
    bool FileExistEx(const char* path, u32 type);
    u32 GetFileSizeEx(const char* path, u32 type);
    const char* GetFileHashEx(const char* path, s32 ignored, u32 type);
    const char* GetFileMD5(const char* path, s32 ignored, u32 type);
    void SetWritableEx(const char* path, bool writable, u32 type);
    void DoFileEx(const char* path, u32 type);
    bool ExtractFromPakEx(const char* pack, u32 packType, const char* entry, const char* destination,
                          u32 destinationType);
    void LoadTxtFileEx(const char* path, LuaPlus::LuaObject table, u32 type);
    void LoadTxtFileAscii(const char* path, LuaPlus::LuaObject table, u32 type);
    void RemoveDir(const char* path, u32 type);
    void RemoveFile(const char* path, u32 type);
    // The handle of the write file, or null (another file open, refused path, open failed).
    void* FileOpen(const char* path, const char* mode, u32 type);
    // False for any handle but the open write file's, and on a short write.
    bool FileWrite(void* handle, const char* text);
    bool FileClose(void* handle);

private:
    // Whether a script's path may be used with that type; false with an Error
    // naming the function otherwise. Writing also refuses the install tree.
    static bool Allowed(const char* function, const char* path, u32 type, bool writing);
    void ListFolder(const char* function, const char* path, const char* pattern, LuaPlus::LuaObject& table, u32 type,
                    bool folders);
    bool ReadBytes(const char* function, const char* path, const char* mode, u32 type, std::string& bytes);
    static void AppendLines(LuaPlus::LuaObject& table, const std::vector<std::string>& lines);
    bool Extract(const char* function, const char* pack, u32 packType, const char* entry, const char* destination,
                 u32 destinationType, bool closeResult);

    oxString m_sResult;
    char m_szMD5[33] = {};
    char m_szSHA1[41] = {};
    oxFile* m_pWriteFile = nullptr;
};
