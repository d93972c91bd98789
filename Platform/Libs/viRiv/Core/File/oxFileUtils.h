#pragma once
// oxFileFunc: the free functions through which the program handles path texts
// and files on disk.
//
// Path texts accept '/' and '\'. The "shell" style helpers (Canonicalize,
// AppendPath, CombinePath, GetRelativePath, ...) give the backslash results
// stored data and keys were built with; the system is always called with '/'.
//
// Disk functions take a path type (oxPath.h). A name is resolved to a system
// path; components whose exact case is missing are matched without case, so
// "Data/Config/x.cfg" finds "data/config/X.CFG". Names refused by the path layer
// (unknown type, folder tied to another type, ".." climbing out of the base
// folder) make every disk function fail.
#include <string>

#include "oxPath.h"
#include "oxString.h"

class oxDate;
class oxStreamBin;
class oxStringList;
class oxVString;

// What the file helpers need from the pack file system. The file system registers
// itself with oxFileFunc::SetPackedFiles while it exists; with none registered,
// every lookup answers "no file system".
class oxPackedFiles
{
public:
    enum : u32
    {
        E_MODE_PAKFIRST = 0,
        E_MODE_DISKONLY = 1,
        E_MODE_DISKFIRST = 2,
    };

    virtual ~oxPackedFiles() = default;
    virtual u32 GetMode() const = 0;
    virtual bool HasFile(const oxString& path) = 0;
    virtual u32 GetFileSize(const oxString& path) = 0;
    // The whole content, the stream rewound.
    virtual bool ExtractFile(const oxString& path, oxStreamBin& out) = 0;
    // Appends the packed entries under folder that match pattern (unsorted).
    virtual void ListFiles(oxStringList& list, const oxString& folder, const oxString& pattern, bool recursive,
                           bool foldersOnly) = 0;
};

class oxFileFunc
{
public:
    // ---- pack file system hook
    static void SetPackedFiles(oxPackedFiles* files);
    static oxPackedFiles* GetPackedFiles();

    // ---- resolution (path layer)
    // True when path became an absolute wide path in out; false when the caller
    // is to use the 8-bit path relative to the working directory, or when the
    // name is refused (Resolve tells the two apart).
    static bool ResolvePath(const oxString& path, oxUniString& out, oxEPathType type = 0);
    static oxEResolveResult Resolve(const oxString& path, oxUniString& out, oxEPathType type = 0);
    // 8-bit per-user folder with the built-in user folder name, then more.
    static void GetUserFolderA(oxEPathType type, oxString& out, const oxString& more = oxString());
    // The system path (UTF-8, '/') of a name; false when the name is refused.
    // The case of existing components is matched.
    static bool GetDiskPath(const oxString& path, oxEPathType type, std::string& out);
    static bool GetDiskPath(const oxUniString& absolutePath, std::string& out);
    // Existing components of a system path matched without case (cached per folder).
    static std::string ResolveCase(const std::string& systemPath);
    static void FlushCaseCache();

    // ---- path texts
    static void NormalizePath(oxString& path);    // lower case, '/'
    static void ToBackslashLower(oxString& path); // lower case, '\'
    static void Canonicalize(oxString& path);     // "." and ".." folded; leading ".." dropped
    static void CleanPath(oxString& path);        // backslash form, folded, lower case
    static void CleanPathCopy(oxString& out, const oxString& path);
    static oxString MakeKeyPath(const oxString& path);  // lower case, '/', relative to the working directory
    static oxString GetDirectory(const oxString& path); // "." when there is no separator
    static oxString GetFileName(const oxString& path);
    static oxString GetFileTitle(const oxString& path);
    static oxString GetExtension(const oxString& path);
    static oxString RemoveExtension(const oxString& path);
    static oxString ChangeExtension(const oxString& path, const oxString& ext);
    static void AppendPath(oxString& path, const oxString& more);
    static void AppendPath(oxUniString& path, const oxUniString& more);
    static void SplitPath(const oxString& path, oxString* drive, oxString* dir, oxString* name, oxString* ext);
    static void SplitPath(const oxUniString& path, oxUniString* drive, oxUniString* dir, oxUniString* name,
                          oxUniString* ext);
    static bool GetFullPath(oxString& path);
    static bool GetFullPath(oxUniString& path);
    static oxString GetWorkingDirectory();
    static oxUniString GetWorkingDirectoryWide();
    static bool GetRelativePath(oxString& out, const oxString& from, const oxString& to);
    static bool GetRelativePath(oxUniString& out, const oxUniString& from, const oxUniString& to);
    static void CombinePath(oxString& out, const oxString& dir, const oxString& file);
    static void GetCommonPrefix(oxString& out, const oxString& a, const oxString& b);
    static void GetNextComponent(oxString& out, const oxString& path);
    static void SkipRoot(oxString& path);
    static bool StripToRoot(const oxString& path);
    static s32 GetDriveNumber(const oxString& path);
    static void AddBackslash(oxString& path);
    // Wildcards '*' and '?' without case; several patterns may be separated by ';'.
    static bool MatchSpec(const oxString& name, const oxString& pattern);
    static bool IsValidFileName(const oxString& path);
    static void MakeValidFileName(oxString& out, const oxString& path);
    static oxString EnsurePrefixSuffix(const oxString& prefix, const oxString& path, const oxString& suffix);
    static void SplitDirectories(const oxString& path, oxString* drive, oxVString& folders, oxString* name,
                                 oxString* ext);
    static bool FindOnPath(oxString& name, const oxVString& folders);

    // ---- disk and packs
    static bool ExistsOnDisk(const oxString& path, oxEPathType type = 0);
    static bool IsPacked(const oxString& path);
    static bool FileExist(const oxString& path, oxEPathType type = 0);
    static bool IsDirectory(const oxString& path, oxEPathType type = 0);
    static bool IsRegularFile(const oxString& path, oxEPathType type = 0);
    static bool IsWritable(const oxString& path, oxEPathType type = 0);
    static bool SetWritable(const oxString& path, bool writable, oxEPathType type = 0);
    static u32 GetFileSize(const oxString& path, oxEPathType type = 0);
    static bool DeleteFile(const oxString& path, oxEPathType type = 0);
    static bool DeleteFilesInDirectory(const oxString& folder, oxEPathType type = 0);
    static bool RemoveDirectory(const oxString& folder, oxEPathType type = 0);
    static bool DeleteDirectoryTree(const oxString& folder, oxEPathType type = 0);
    static bool ChangeDirectory(const oxString& folder, oxEPathType type = 0);
    static bool CreateDirectory(const oxString& folder, oxEPathType type = 0);
    static bool CreateParentDirectory(const oxString& path, oxEPathType type = 0);
    // Local time unless utc; the empty date for a missing or packed file.
    static void GetFileDate(oxDate& out, const oxString& path, bool utc, oxEPathType type = 0);
    static void GetFileDate(oxDate& out, const oxString& path);
    // The date is local time (what GetFileDate reads back).
    static bool SetFileDate(const oxString& path, const oxDate& date, oxEPathType type = 0);
    static bool CopyFile(const oxString& dest, const oxString& src, oxEPathType destType = 0, oxEPathType srcType = 0);
    static bool MoveFile(const oxString& dest, const oxString& src, oxEPathType destType = 0, oxEPathType srcType = 0);
    // Appends "folder\name" entries (folder in backslash form). Each folder is read
    // in name order without case.
    static void ListFiles(oxStringList& list, const oxString& folder, const oxString& pattern, bool recursive,
                          bool sorted, bool foldersOnly, oxEPathType type = 0);
    static void ListFilesToVector(oxVString& out, const oxString& folder, const oxString& pattern,
                                  oxEPathType type = 0);
    static void ListFilesToVector(oxVString& out, const oxString& folder, const oxString& pattern, bool foldersOnly,
                                  bool recursive, oxEPathType type = 0);
    // False when the source is not a folder or anything failed to copy.
    static bool CopyDirectory(const oxString& dest, const oxString& src, oxEPathType destType = 0,
                              oxEPathType srcType = 0);
    static u32 GetDirectorySize(const oxString& folder, oxEPathType type = 0);
    static u32 GetNextFreeIndex(const oxString& folder, const oxString& prefix, const oxString& ext,
                                oxEPathType type = 0);
    static oxString MakeNumberedFileName(const oxString& path, oxEPathType type = 0);
    static oxString GetFileDigest(const oxString& path, oxEPathType type = 0);
    static u32 GetFileCRC(const oxString& path, oxEPathType type = 0);
    // The whole content, from disk or from the packs as a file open would see it.
    static bool ReadWholeFile(const oxString& path, oxEPathType type, std::string& out);
    // A UTF-16 text file into out (emptied first). Bytes FF FE open little-endian text,
    // FE FF big-endian text (mark skipped); without a mark the file is little-endian text
    // from its first byte. An odd last byte is dropped. Big-endian text is swapped up to
    // its first character that reads 0. False, out empty, when the file does not open.
    static bool ReadUniTextFile(oxUniString& out, const oxString& path, oxEPathType type = 0);
};
