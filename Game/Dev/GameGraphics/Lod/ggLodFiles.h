#pragma once
// The five level-of-detail files of the render-settings folder, in the order vehicle, building,
// character, furniture and building selection: the four threshold sets of the level-of-detail
// manager and its building filter, each through a fresh property tree holding its keys alone.
class ggLodManager;

// The folder the game reads them from.
extern const char* const g_szLodSettingsFolder;
// The five file names, in order.
extern const char* const g_aszLodSettingsFiles[5];

// Every file is attempted; true when all five were read. A missing file is an Error and leaves
// its object's values; a malformed one is an Error too, and what of it reads soundly is kept.
bool ggLoadLodSettings(ggLodManager& manager, const char* folder);
// Every file is attempted; true when all five were written.
bool ggSaveLodSettings(ggLodManager& manager, const char* folder);
// Writes, with the manager's current values, only the files that do not exist: a present file,
// even one that does not read, is never replaced. True when every absent file was written.
bool ggWriteMissingLodSettings(ggLodManager& manager, const char* folder);
