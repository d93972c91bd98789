#pragma once
// The drawing back end of the Direct3D stand-in, chosen by the setting "Render/Backend".
class cbGlobalSettings;
struct cbSettingTable;

// The settings the back-end choice reads.
cbSettingTable amaGetRenderBackendSettings();

// The back end a setting value names: "gl" for an absent or empty value and for "gl",
// "null" for "null" (both without case). Any other value is logged as an error and
// gives "null", so a typo never starts a driver nobody asked for.
const char* amaParseRenderBackend(const char* value);

// Reads "Render/Backend" (absent: "gl") and selects that back end; returns the one in
// use, which is "null" also when GL cannot start here.
const char* amaSelectRenderBackend(cbGlobalSettings* settings);

// The back end the last amaSelectRenderBackend put in use; "null" before any.
const char* amaGetRenderBackend();
