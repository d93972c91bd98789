#pragma once
// Path types and per-user folders.
//
// Every file name travels with a path type that names the folder a relative
// name is taken from: the installation folder (the working directory at first
// use) or a per-user folder followed by the game's user folder name.
//
// Per-user folders on this platform:
//   1 documents           $XDG_DATA_HOME   (default ~/.local/share)
//   2 pictures            $XDG_PICTURES_DIR (default ~/Pictures)
//   3 local app data      $XDG_STATE_HOME  (default ~/.local/state)
//   4 common app data     $XDG_DATA_HOME
// each followed by the stored user folder name ("Kestrel Softworks/Townforge").
//   5 program files       the installation folder itself
#include <string>
#include <string_view>

#include "oxString.h"

// Path type: a plain unsigned number, 0 by default everywhere.
typedef u32 oxEPathType;

// The values; oxFile derives from this so that oxFile::E_INSTALL and friends read naturally.
struct oxPathTypeValues
{
    enum : u32
    {
        E_INSTALL = 0,
        E_PERSONAL = 1,
        E_MYPICTURES = 2,
        E_LOCAL_APPDATA = 3,
        E_COMMON_APPDATA = 4,
        E_PROGRAM_FILES = 5,
        E_PATH_TYPE_COUNT = 6,
    };
};

enum
{
    E_OX_MAX_PATH = 32767,        // characters of a folder buffer
    E_OX_MAX_DIRNAME = 260,       // characters of the stored user folder name, terminator included
    E_OX_MAX_CONFINED_PATH = 260, // bytes of a relative path that oxIsConfinedPath accepts by default
};

// Outcome of resolving a name and a path type.
enum oxEResolveResult : s32
{
    oxEResolve_REFUSED = -1, // nothing may be opened (bad type, rule broken, climbs out)
    oxEResolve_AS_GIVEN = 0, // type 0 and relative: use the name relative to the working directory
    oxEResolve_RESOLVED = 1, // an absolute path was produced
};

class oxUniFileFunc
{
public:
    // Base folder of type ('/' separators, no trailing one), then more appended
    // with "." and ".." folded. The buffer holds E_OX_MAX_PATH characters.
    static void GetFolder(oxEPathType type, char16_t* buffer, const char16_t* more);
    static void GetFolderString(oxEPathType type, oxUniString& out, const oxUniString& more = oxUniString());
    // UTF-8 form, ready for the system calls.
    static std::string GetFolderUtf8(oxEPathType type, const char* moreUtf8 = nullptr);

    // Stores the user folder name (8-bit, each byte one code, at most 259); "" changes nothing.
    static void StoreDirName(const oxString& name);
    static oxString GetUserDirName();
    // What the application does at start: "Kestrel Softworks/Townforge", or the
    // demo name when Data/Config/Demo.cfg exists. Returns the stored name.
    static oxString StoreApplicationDirName();

    // False when the path lies under a folder tied to another path type (data/, live/, ...).
    static bool CheckPathType(const oxString& path, oxEPathType type);

    // The installation folder (fixed at first use).
    static std::string GetInstallFolderUtf8();
};

// Wide name -> 8-bit file name that can be turned back: "_", readable low bytes,
// "_", four hex digits per code. "" gives "new file".
oxString ConvertUniStringToFilename(const oxUniString& name);
oxUniString ConvertFilenameToUniString(const oxString& name);

// Lexical fold of "." and ".." over '/' or '\' separated parts, '/' in the result.
// A leading '/' is kept and ".." never climbs above it. For a relative path the
// ".." parts that cannot fold are kept in front; climbs is set when any remain.
std::string oxFoldPath(const std::string& path, bool* climbs = nullptr);

// How oxIsConfinedPath treats ".." parts.
enum oxEConfine : u32
{
    oxEConfine_NO_PARENT = 0,   // any ".." part is refused
    oxEConfine_FOLD_PARENT = 1, // ".." steps back over an earlier part; one with nothing to step over is refused
};

// Whether a relative path names a place below the folder it is taken from: not empty,
// at most maxLength bytes, no NUL, no leading '/' or '\', no ':' (so no drive or
// stream name) and no ".." part (as rules says); '/' and '\' both separate parts.
bool oxIsConfinedPath(std::string_view path, size_t maxLength = E_OX_MAX_CONFINED_PATH,
                      oxEConfine rules = oxEConfine_NO_PARENT);

// The process's working directory; "" when the system cannot give it.
std::string oxCurrentDirectory();
