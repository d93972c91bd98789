#include "oxCoreInterface.h"

#include "oxCrashReport.h"
#include "oxFileUtils.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxLog.h"
#include "oxMem.h"

oxCoreInterface::~oxCoreInterface() {}

void oxCoreInterface::oxGlobalInit()
{
    // A second table would take over the role of the first and leave its handles dangling later.
    if (oxFixedStringTable::GetSelf())
        return;
    oxGlobals::Register(OX_NEW(0) oxFixedStringTable);
}

bool oxCoreInterface::MkDir(const oxString& path, oxEPathType type) { return oxFileFunc::CreateDirectory(path, type); }

void oxCoreInterface::StoreDirName(const oxString& name)
{
    oxUniFileFunc::StoreDirName(name);
    // Crash reports go under the folder this name selects.
    oxRefreshCrashReportFolder();
}

bool oxCoreInterface::LoadLogConfigXML(const oxString& path)
{
    return oxLog::s_GetInstance()->LoadConfig(path.c_str());
}

oxString oxCoreInterface::GetUserDirName() { return oxUniFileFunc::GetUserDirName(); }

void oxCoreInterface::MiniDumpWriteDump(const void* pointer) { oxDumpHere(pointer); }
