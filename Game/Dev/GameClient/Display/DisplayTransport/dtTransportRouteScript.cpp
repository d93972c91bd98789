// The route display's functions of the "Transport" script table: the transport display manager
// owns the table, its forwarders hand each call to the route display manager.
#include "LuaPlus.h"
#include "csScriptDispatch.h"
#include "csScriptDoc.h"
#include "dtTransportManager.h"
#include "dtTransportRouteManager.h"

namespace
{
// Binds eight script functions to methods of dtTransportManager and adds their help texts to the
// script documentation. When a script calls one, the bound method looks up the route manager
// instance through Routes() and passes its arguments on unchanged. The lookup is repeated on each
// call and no pointer is kept, so the bindings do not depend on the route manager existing.
// Without an instance the void functions do nothing and the bool ones return false.
dtTransportRouteManager* Routes() { return dtTransportRouteManager::s_FindInstance(); }

struct ScriptFunction
{
    const char* m_szName;
    const char* m_szText;
};
// Serves the documentation only; the bindings are listed separately in s_RegisterScript. A new
// function needs an entry in both places, under the same name, or it is callable but undocumented,
// or the reverse.
const ScriptFunction kFunctions[] = {
    {"DisplayRouteEntity", "Transport:DisplayRouteEntity(entity, visible)\t Shows or hides the entity's route"},
    {"SetActiveRouteByID",
     "done = Transport:SetActiveRouteByID(gem, id, blink)\t The gem's route of that line id (a whole number as "
     "text) becomes the active route, blinking three times when asked"},
    {"SetActiveRouteEntity", "Transport:SetActiveRouteEntity(entity, blink)\t The entity's route becomes the active "
                             "route"},
    {"DesactivateRouteEntity", "Transport:DesactivateRouteEntity()\t No route is active"},
    {"HideAllRoutes", "Transport:HideAllRoutes()\t Every route hidden, none active"},
    {"DisplayAllRoutes", "found = Transport:DisplayAllRoutes(gem, show)\t Every route of the gem shown or not"},
    {"DisplayGemRoutes", "found = Transport:DisplayGemRoutes(gem, show)\t Every route of the gem shown or not"},
    {"SetDisplayRouteType",
     "done = Transport:SetDisplayRouteType(type)\t TRANSPORTLINE_COLOR or TRANSPORTLINE_TRAFFIC"},
};
} // namespace

void dtTransportRouteManager::s_RegisterScript(LuaPlus::LuaObject& meta, csScriptDoc* doc, const char* table)
{
    using C = dtTransportManager;
    csScriptDispatch::RegisterMethod(meta, "DisplayRouteEntity", &C::LuaDisplayRouteEntity);
    csScriptDispatch::RegisterMethod(meta, "SetActiveRouteByID", &C::LuaSetActiveRouteByID);
    csScriptDispatch::RegisterMethod(meta, "SetActiveRouteEntity", &C::LuaSetActiveRouteEntity);
    csScriptDispatch::RegisterMethod(meta, "DesactivateRouteEntity", &C::LuaDesactivateRouteEntity);
    csScriptDispatch::RegisterMethod(meta, "HideAllRoutes", &C::LuaHideAllRoutes);
    csScriptDispatch::RegisterMethod(meta, "DisplayAllRoutes", &C::LuaDisplayAllRoutes);
    csScriptDispatch::RegisterMethod(meta, "DisplayGemRoutes", &C::LuaDisplayGemRoutes);
    csScriptDispatch::RegisterMethod(meta, "SetDisplayRouteType", &C::LuaSetDisplayRouteType);
    // The bindings are already made here, so a null doc costs only the help texts.
    if (!doc)
        return;
    for (const ScriptFunction& function : kFunctions)
    {
        // A second Ignite finds them documented already.
        const s32 index = doc->FindTable(table);
        // The negative index must be tested first, since it would otherwise be used to index
        // GetTables(). With no table yet, the function is added straight away; the index is looked
        // up again for each function, so a table that appears during the loop is seen.
        if (index < 0 || doc->GetTables()[index]->FindFunction(function.m_szName) < 0)
            doc->AddFunction(table, function.m_szName, function.m_szText);
    }
}

void dtTransportManager::LuaDisplayRouteEntity(void* entity, bool visible)
{
    if (dtTransportRouteManager* routes = Routes())
        routes->LuaDisplayRouteEntity(entity, visible);
}

bool dtTransportManager::LuaSetActiveRouteByID(const char* gem, const char* id, bool blink)
{
    dtTransportRouteManager* routes = Routes();
    // False covers both a missing route manager and a refusal by it; the script cannot tell them
    // apart.
    return routes && routes->LuaSetActiveRouteByID(gem, id, blink);
}

void dtTransportManager::LuaSetActiveRouteEntity(void* entity, bool blink)
{
    if (dtTransportRouteManager* routes = Routes())
        routes->LuaSetActiveRouteEntity(entity, blink);
}

void dtTransportManager::LuaDesactivateRouteEntity()
{
    // Ends up in SetActiveRoute with null, count 0 and period 0.
    if (dtTransportRouteManager* routes = Routes())
        routes->LuaDesactivateRouteEntity();
}

void dtTransportManager::LuaHideAllRoutes()
{
    if (dtTransportRouteManager* routes = Routes())
        routes->LuaHideAllRoutes();
}

bool dtTransportManager::LuaDisplayAllRoutes(const char* gem, bool show)
{
    dtTransportRouteManager* routes = Routes();
    // Despite its name this is limited to one gem: it reaches the same DisplayGemRoutes call as
    // LuaDisplayGemRoutes, so the two must stay interchangeable for scripts.
    return routes && routes->LuaDisplayAllRoutes(gem, show);
}

bool dtTransportManager::LuaDisplayGemRoutes(const char* gem, bool show)
{
    dtTransportRouteManager* routes = Routes();
    return routes && routes->LuaDisplayGemRoutes(gem, show);
}

bool dtTransportManager::LuaSetDisplayRouteType(const char* type)
{
    dtTransportRouteManager* routes = Routes();
    return routes && routes->LuaSetDisplayRouteType(type);
}
