#pragma once
// The trading service's notifications: accepted from the scripts and ignored.
#include "oxTypes.h"

namespace LuaPlus
{
class LuaObject;
}
class csScriptDoc;

class snetTradingHandler
{
public:
    bool Init() { return true; }
    bool Exit() { return true; }

    // Adds "NotifyPutOffer" and "NotifyContract" to the owner's meta table.
    void RegisterScript(LuaPlus::LuaObject& meta, csScriptDoc* doc);

    void OnPutOffer(s32, bool, const char*, s32) {}
    void OnContract() {}
};
