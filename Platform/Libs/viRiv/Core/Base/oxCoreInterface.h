#pragma once
// The core functions offered to scripts (the script module registers them under
// the names oxGlobalInit, MkDir, StoreDirName, LoadLogConfigXML, GetUserDirName and
// MiniDumpWriteDump). The object itself holds nothing; the functions need none.
#include "oxPath.h"
#include "oxString.h"

class oxCoreInterface
{
public:
    oxCoreInterface() {}
    virtual ~oxCoreInterface();

    // Creates the fixed-string table and registers it with the global objects; a table that
    // exists already is kept.
    static void oxGlobalInit();
    static bool MkDir(const oxString& path, oxEPathType type);
    static void StoreDirName(const oxString& name);
    // Loads a log configuration file; false when it could not be read or applied.
    static bool LoadLogConfigXML(const oxString& path);
    static oxString GetUserDirName();
    // When pointer is not null, writes a report of the current state and goes on.
    static void MiniDumpWriteDump(const void* pointer);
};
