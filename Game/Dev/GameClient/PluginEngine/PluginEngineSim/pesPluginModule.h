#pragma once
// The simulation plug-in's module: its eight entry points, the class table they
// answer from, and the row that hands them to the plug-in manager. The entry
// points keep no state; the objects they make belong to the caller.
#include "apPluginInfo.h"

// Class indexes of the module, in binding order.
enum pesEPluginClass : s32
{
    pesEPluginClass_MANAGER = 0,
    pesEPluginClass_GEM_SKI = 1,
    pesEPluginClass_SKI_TRANSPORT = 2,
    pesEPluginClass_SKI_LINE_POOL = 3,
    pesEPluginClass_PS_SKI_LINE_POOL = 4,
    pesEPluginClass_SKILINE_PATTERN = 5,
    pesEPluginClass_GEM_BUS = 6,
    pesEPluginClass_GEM_BEACH = 7,
    pesEPluginClass_GEM_METRO = 8,
    pesEPluginClass_GEM_TOURISM_BUILDING_POOL = 9,
    pesEPluginClass_PS_GEM_TOURISM_BUILDING_POOL = 10,
    pesEPluginClass_GEMTOURISMBUILDING_PATTERN = 11,
    pesEPluginClass_GEM_TOURISM_BUILDING_MANAGER = 12,
    pesEPluginClass_GEMTOURIST_PATTERN = 13,
    pesEPluginClass_GEM_TOURIST_POOL = 14,
    pesEPluginClass_GEM_TOURIST_MANAGER = 15,
    pesEPluginClass_SKI_SLOPE_POOL = 16,
    pesEPluginClass_SKISLOPE_PATTERN = 17,
    pesEPluginClass_COUNT = 18,
};

// Static plug-in name of the module: "PluginEngineSim_".
constexpr const char* k_szPesStaticModuleName = "PluginEngineSim_";

// The entry points (their names are the lookup keys of the row).
void pesGetPluginDllInfo(apPluginDllInfo* info);
void pesGetPluginClassInfo(apPluginClassInfo* info, s32 classIndex);
void pesCreatePluginClassManager(apPluginClassObject* desc, s32 classIndex, s32 allocator);
void pesCreatePluginClassGemManager(sgmGemManager** desc, s32 classIndex, s32 allocator);
void pesCreatePluginClassComponentManager(apPluginClassObject* desc, s32 classIndex, s32 allocator);
void pesCreatePluginClassComponentPool(apPluginClassObject* desc, s32 classIndex, s32 allocator);
void pesCreatePluginClassPrototypeSectionPool(apPluginClassObject* desc, s32 classIndex, s32 allocator);
void pesCreatePluginClassEntityPattern(apPluginEntityPatternDesc* desc, s32 classIndex, s32 allocator);

// Fills the module's row: the name "PluginEngineSim_" and the eight entry points.
// The application adds it to its table of built-in modules before the plug-in
// manager is ignited.
void pesRegisterStaticModule(apPluginStaticModule& module);
