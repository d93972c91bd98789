#pragma once
// Every class of the program that reads global settings, with its table of
// declared settings (path, type, default, range). The start-up checks the
// command line against it, and the tests check the shipped settings file
// against it: a class that reads a setting lists its table here once.
#include <vector>

#include "cbSettingDecl.h"

class mpPropertyTree;

struct amaOwnedSettingTable
{
    const char* m_szOwner;
    cbSettingTable m_Table;
};

// The tables, one per reading class, in no particular order.
const std::vector<amaOwnedSettingTable>& amaAllSettingTables();

// The declared row of that path (compared without case, as the settings tree
// looks paths up), or null when no class declares it.
const cbSettingDecl* amaFindDeclaredSetting(const char* path);

// Whether name is an option the process reads straight from its command line
// and never from the settings file ("LogFilename", "Platform/QuitAfterFrames",
// "Platform/Window"), compared without case.
bool amaIsProcessOption(const char* name);

// Warns once for every setting of the set (the command line's) that no class
// declares, so that a misspelt argument does not pass unseen; the setting is
// kept. Process options are no settings and pass. Returns how many were
// reported.
u32 amaReportUndeclaredSettings(mpPropertyTree& set);

// Refuses every argument of the set (the command line's) that names a declared
// setting with a value that does not read as the setting's type (a number for a
// number, a value name for a choice), and a frame bound "Platform/QuitAfterFrames"
// that is no count; the range is checked where the setting is read. Each refusal is an Error naming the setting, the value and the type; the
// start-up ends when any is found. Returns how many were refused.
u32 amaRefuseUnreadableSettings(mpPropertyTree& set);

// The same refusal for the values of a settings file (the program's "Data/Config/
// GlobalSettings.cfg"): each value element naming a declared setting whose text does not
// read as the setting's type is an Error naming the setting, the file and the text, and the
// start-up ends when any is found. A file that does not read is left to the settings reader,
// which reports it. Returns how many were refused.
u32 amaRefuseUnreadableSettingsFile(const char* file);
