#include "ggXMLSerializer.h"

#include "ggPropertyFile.h"
#include "mpPropertySet.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxString.h"

bool ggXMLSerializer::LoadInto(const std::function<void(mpPropertyTree&)>& registration, const char* path)
{
    if (!path || !path[0] || !oxFileFunc::FileExist(oxString(path)))
        return false;
    mpPropertyTree set;
    registration(set);
    return ggReadPropertyFileQuietly(set, path);
}

void ggXMLSerializer::ReportUnreadable(const char* path)
{
    // A file the game needs and cannot read is an Error it goes on after, not the end of it.
    OX_ERROR("GG", "failed to access file <%s>", path ? path : "");
}
