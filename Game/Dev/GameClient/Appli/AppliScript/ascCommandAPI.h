#pragma once
// The script tables Command and MainApplication. Command posts game commands by
// name (the game's own and a plug-in's), replays a recorded command file, tells
// the command mode, saves the city at once and checks or subscribes to the
// workshop items a saved city needs; MainApplication minimises the game.
//
// Every file name a script gives is confined (relative, below its folder, no
// ".."): saves go to and come from the per-user saves folder, replay files are
// found beside the start city or in the saves folder. A refused name is an Error
// on "SCRIPT" and the function answers false.
#include "LuaPlus.h"
#include "ascScriptBaseAPI.h"
#include "oxTypes.h"

class ascCommandAPI : public ascScriptBaseAPI
{
public:
    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // Queues the game command of that name with the two texts; an unknown name is
    // the command manager's Error.
    void Post(const char* command, const char* first, const char* second);
    // Loads the command file for replay. Playing, the game then replays it with the
    // frame offset n from now on; replaying or recording, the mode stays. True when
    // the file was loaded.
    bool LoadAndReplayFile(const char* file, u32 n);
    bool IsReplayingMode();
    bool IsRecordingMode();
    bool IsPlayingMode();
    // Saves the city at once as that save of the saves folder and appends the save's
    // digest text to the table (empty when the save failed or was refused); anything
    // but a table is an assertion. n, a path kind, is not followed: every save goes to
    // the saves folder. The save's result.
    bool SaveSceneImmediate(const char* name, LuaPlus::LuaObject table, s32 n);
    // Queues the command of that name of the plug-in's command set.
    void PluginPost(const char* plugin, const char* command, const char* first, const char* second);
    // Whether the save of the saves folder can be loaded with the workshop items
    // installed; the missing ones become the workshop manager's pending list.
    bool CheckUGCsFromSave(const char* file);
    // Subscribes to every pending workshop item and empties the list.
    void SubscribeToMissingUGC();
    // MainApplication:Minimize: "true" (any case) minimises the game (its clock and
    // frame signals paused, the sound muted once); any other text restores it.
    void Minimize(const char* state);
};
