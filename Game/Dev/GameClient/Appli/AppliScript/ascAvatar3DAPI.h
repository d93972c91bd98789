#pragma once
// The script table Avatar3D: creates, removes and drives the players' avatars
// through the avatar manager, draws random places to walk to and tells whether
// the avatar view state is active. The table keeps no state of its own.
#include "LuaPlus.h"
#include "ascScriptBaseAPI.h"
#include "oxTypes.h"

class ascAvatar3DAPI : public ascScriptBaseAPI
{
public:
    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();

    bool Register() override;

    // False for an empty name or description, else true when the view's
    // avatar manager made the avatar.
    bool Create(const char* name, const char* description, s32 stamp);
    bool Destroy(const char* name);
    // A loop of 0 plays once, any other value loops.
    bool SetMotion(const char* name, const char* motion, s32 loop);
    bool SetSaynete(const char* name, const char* path, s32 stamp);
    // Entries 1 to 10 of the table (a missing one reads 0): position, scale,
    // rotation quaternion.
    void SetPRS(const char* name, LuaPlus::LuaObject transform);
    void SetPRSAvatar(const char* name, const char* other);
    // Sends the avatar to a meeting place of the entity the visit cursor holds.
    bool SetPRSEntity(const char* name);
    void SetPRSTxt(const char* name, const char* text, s32 stamp);
    void SetAvatarDesc(const char* name, const char* description);
    void ChatText(const char* name, const char* other, const char* text, bool chat, bool red);
    // The colour table needs at least 3 entries (red, green, blue; alpha the 4th
    // when there are more than 3, else 255).
    void ChatTextColor(const char* name, const char* other, const char* text, bool chat, bool red,
                       LuaPlus::LuaObject color);
    // Appends x, y, z, 1, 1, 1, 0, 0, 0, 1 for a connector point of the entity,
    // else for a landscape point above the water; nothing, reported, when none.
    void GetRandomPlace(LuaPlus::LuaObject result, void* entity);
    bool IsStateAvatar();
};
