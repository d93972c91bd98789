#include "ascDisplayAPI.h"

#include "dbRenderPassManager.h"
#include "oxMem.h"

ascScriptBaseAPI* ascDisplayAPI::s_Create() { return OX_NEW(1) ascDisplayAPI(); }

bool ascDisplayAPI::Register()
{
    RegisterTable("Display");
    RegisterTable("DisplayDebug");
    RegisterFunction("Display", "SetMetroRendering", &ascDisplayAPI::SetMetroRendering);
    RegisterFunction("Display", "GetMetroRendering", &ascDisplayAPI::GetMetroRendering);
    return ascScriptBaseAPI::Register();
}

void ascDisplayAPI::SetMetroRendering(bool on) { dbRenderPassManager::s_SetMetroRendering(on); }

bool ascDisplayAPI::GetMetroRendering() { return dbRenderPassManager::s_GetMetroRendering(); }
