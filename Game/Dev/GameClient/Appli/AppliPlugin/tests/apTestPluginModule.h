#pragma once
// A plug-in module of the tests, built in under the static name "TestPlugin_"
// (file "TestPlugin_Win32Shipping.dll"), with a class of every kind. Its objects
// note their life cycle in a journal.
#include <string>
#include <vector>

#include "apPluginStaticModule.h"

namespace apTestPlugin
{
// Class indexes of the module.
enum : s32
{
    E_MANAGER = 0,           // "tpManager", kind 0, owner "sbSimManager"
    E_GEM = 1,               // "tpGemManager", kind 5, a gem with tourists
    E_COMPONENT_MANAGER = 2, // "tpComponentManager", kind 2, owner "sbSimManager"
    E_POOL_A = 3,            // kind 1, component manager "tpComponentManager"
    E_NO_KIND = 4,           // kind 4: nothing to bind
    E_PATTERN = 5,           // "TPPATTERN", kind 3
    E_ROUTE_GEM = 6,         // "tpRouteGem", kind 5, a gem of routes
    E_SECTION_POOL = 7,      // kind 6, section "TestSection"
    E_POOL_B = 8,
    E_POOL_C = 9,
    E_POOL_D = 10,
    E_BUILTIN_PATTERN = 11, // "BUILDING", kind 3: a built-in pattern's name
    E_EMPTY_MANAGER = 12,   // kind 0 whose entry point makes nothing
    E_BAD_KIND = 13,        // kind 9
    E_ORPHAN_MANAGER = 14,  // "tpOrphan", kind 0, owner "noSuchDomain"
    E_CLASS_COUNT = 15,
};

constexpr const char* k_szStaticName = "TestPlugin_";
constexpr const char* k_szFileName = "TestPlugin_Win32Shipping.dll";

// What the module's objects did, as "<call> <name>" in order.
std::vector<std::string>& Journal();
// The class count the module describes itself with (E_CLASS_COUNT unless a test changes it).
s32& ClassCount();
// The module's row, with every entry point.
apPluginStaticModule MakeModule();

// Adds the module to the built-in table for the life of a test.
class ScopedModule
{
public:
    explicit ScopedModule(const apPluginStaticModule& module = MakeModule());
    ~ScopedModule();

private:
    std::string m_sName;
};
} // namespace apTestPlugin
