/*
 * Binds the two trading notifications to methods of the network manager and lists them in the
 * script documentation.
 */
#include "snetTradingHandler.h"

#include "csScriptDispatch.h"
#include "csScriptDoc.h"
#include "snetNetworkManager.h"

void snetTradingHandler::RegisterScript(LuaPlus::LuaObject& meta, csScriptDoc* doc)
{
    // The table's object is the network manager, which forwards here.
    csScriptDispatch::RegisterMethod(meta, "NotifyPutOffer", &snetNetworkManager::NotifyPutOffer);
    csScriptDispatch::RegisterMethod(meta, "NotifyContract", &snetNetworkManager::NotifyContract);
    // Documentation is optional; without it the functions are registered all the same.
    if (doc)
        for (const char* name : {"NotifyPutOffer", "NotifyContract"})
            doc->AddFunction("NetworkMgr", name, "");
}
