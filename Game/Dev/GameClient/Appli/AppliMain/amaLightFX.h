#pragma once
// Where the lighting-device library lies, from the setting "LightFX/Library": an absolute path,
// or empty (the default) for no device. Read before the graphics start, so the lighting
// manager made with them finds it.
class cbGlobalSettings;
struct cbSettingTable;

cbSettingTable amaGetLightFXSettings();
// Hands the setting's path to the device loader; false when a path was given and refused
// (a relative one: logged as an Error, no library is loaded).
bool amaApplyLightFXSettings(cbGlobalSettings* settings);
