/*
 * Keeps one table of built-in modules and finds them by static name or by file name, ignoring case
 * in both. The lookups return pointers into the table's vector, so a pointer is good only until
 * the next s_Add or s_Remove.
 */
#include "apPluginStaticModule.h"

#include <strings.h>

#include <string>
#include <vector>

namespace
{
// Null on either side is no match, so two nulls do not count as equal.
bool SameNoCase(const char* a, const char* b) { return a && b && ::strcasecmp(a, b) == 0; }

// The modules built into the program. The simulation rules join this table with
// their own library; tests add modules of their own.
std::vector<apPluginStaticModule>& Table()
{
    // Built on first use, so static initialisers elsewhere can add modules whatever their order.
    static std::vector<apPluginStaticModule> s_Modules;
    return s_Modules;
}
} // namespace

const apPluginStaticModule* apPluginStaticModules::s_Find(const char* staticName)
{
    for (const apPluginStaticModule& module : Table())
        if (SameNoCase(module.m_pszName, staticName))
            return &module;
    return nullptr;
}

const apPluginStaticModule* apPluginStaticModules::s_FindByFileName(const char* fileName)
{
    if (!fileName)
        return nullptr;
    // "TestPlugin_" joined with "Win32Shipping.dll" matches "testplugin_win32shipping.dll". The
    // name is not null here because s_Add refuses such rows.
    for (const apPluginStaticModule& module : Table())
        if (SameNoCase((std::string(module.m_pszName) + s_szFileSuffix).c_str(), fileName))
            return &module;
    return nullptr;
}

bool apPluginStaticModules::s_Add(const apPluginStaticModule& module)
{
    if (!module.m_pszName || !module.m_pszName[0] || s_Find(module.m_pszName))
        return false;
    Table().push_back(module);
    return true;
}

bool apPluginStaticModules::s_Remove(const char* staticName)
{
    std::vector<apPluginStaticModule>& table = Table();
    for (auto it = table.begin(); it != table.end(); ++it)
        if (SameNoCase(it->m_pszName, staticName))
        {
            // The erase invalidates the iterator, so the loop must end here; names are unique, so
            // no second match is left.
            table.erase(it);
            return true;
        }
    return false;
}
