#include "lsmDBWatch.h"

#include "cbGlobalSettings.h"
#include "cbXMLBank.h"
#include "lsnDBSaynete.h"
#include "oxFileWatcher.h"

void lsmWatchFiles(boost::signals2::connection& connection, const cbSettingDecl& setting, const char* pattern,
                   std::function<void(const oxString&)> changed)
{
    connection.disconnect();
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    bool watch = false;
    if (settings)
        settings->Read(setting, watch);
    if (watch)
        connection = oxFileWatcher::GetInstance()->Connect(oxString(pattern), std::move(changed));
}

std::string lsmForgetChangedFile(const oxString& path)
{
    const std::string key = lsnDBSaynete::s_MakeWatchKey(path.c_str());
    // The bank keeps documents by their path without case; the reload reads the file of the key
    // with the changed file's extension.
    const std::string text(path.c_str());
    const std::string extension = text.substr(lsnDBSaynete::s_MakeKey(text.c_str()).size());
    if (cbXMLBank::s_HasInstance())
        cbXMLBank::s_GetInstance()->Remove((key + extension).c_str());
    return key;
}
