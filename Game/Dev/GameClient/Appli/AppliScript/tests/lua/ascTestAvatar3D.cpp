/*
 * Registers three Lua probes through which test scripts read the live avatars, empty the avatar
 * table and ask whether a landscape is loaded. Each probe looks its manager up anew on every call
 * and answers nil or false when it is missing, so a script can test for that without catching an
 * error. Avatar builds its result through the small field helpers, which all work on the table on
 * top of the Lua stack.
 */
#include "ascTestAvatar3D.h"

#include <string>

#include "ggManager.h"
#include "lavAvatarManager.h"
#include "lgManager.h"
#include "oxStringUtils.h"

namespace
{
// The target table must be on top of the stack: pushing the value moves it to index -2, and
// lua_setfield pops the value, which leaves the table on top for the next call.
void SetNumberField(lua_State* L, const char* key, double value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void SetStringField(lua_State* L, const char* key, const char* value)
{
    lua_pushstring(L, value);
    lua_setfield(L, -2, key);
}

void SetBoolField(lua_State* L, const char* key, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    lua_setfield(L, -2, key);
}

// Test:Avatar(name): nil when the manager has no avatar of that name, else a
// table of its description, target transform (t = ten numbers), queued
// commands (kinds = "4,5,..", stamps = "-1,.."), emote, scene, chat and flags.
int Avatar(lua_State* L)
{
    // The colon call passes the Test table as argument 1, so the name is argument 2.
    const char* name = luaL_checkstring(L, 2);
    lavAvatarManager* avatars = lavAvatarManager::s_FindInstance();
    boost::shared_ptr<lavAvatar> avatar = avatars ? avatars->FindAvatar(name) : boost::shared_ptr<lavAvatar>();
    if (!avatar)
    {
        lua_pushnil(L);
        return 1;
    }
    lua_newtable(L);
    SetStringField(L, "description", avatar->GetDesc().m_strDescription.c_str());
    const mmTransform& t = avatar->GetTarget();
    // This nested table sits above the result table until it is stored as "t", so the -2 in the
    // loop means the nested one.
    lua_newtable(L);
    // Lua reads position at 1 to 3, scale at 4 to 6 and rotation x, y, z, w at 7 to 10.
    const f32 numbers[10] = {t.m_Position.x, t.m_Position.y, t.m_Position.z, t.m_Scale.x,    t.m_Scale.y,
                             t.m_Scale.z,    t.m_Rotation.x, t.m_Rotation.y, t.m_Rotation.z, t.m_Rotation.w};
    for (int i = 0; i < 10; ++i)
    {
        lua_pushnumber(L, numbers[i]);
        lua_rawseti(L, -2, i + 1);
    }
    lua_setfield(L, -2, "t");
    // Both strings follow the queue order, so their nth entries belong to the same command: types
    // 4 and 5, both stamped -1, give "4,5" and "-1,-1". An empty queue gives two empty strings.
    std::string kinds, stamps;
    for (const lavAvatarCommand& command : avatar->GetCommands())
    {
        kinds += (kinds.empty() ? "" : ",") + std::to_string(command.m_iType);
        stamps += (stamps.empty() ? "" : ",") + std::to_string(command.m_iStamp);
    }
    SetStringField(L, "kinds", kinds.c_str());
    SetStringField(L, "stamps", stamps.c_str());
    SetBoolField(L, "instant", avatar->IsInstant());
    SetBoolField(L, "localAvatar", avatars->GetLocalAvatar() == avatar);
    SetStringField(L, "motion", avatar->GetMotionName().c_str());
    SetBoolField(L, "loop", avatar->IsMotionLooped());
    SetStringField(L, "saynete", avatar->GetSaynetePath().c_str());
    SetStringField(L, "chat", oxStringUtil::WideToUtf8(avatar->GetChatText()).c_str());
    SetBoolField(L, "chatFlag", avatar->IsChatFlag());
    SetBoolField(L, "red", avatar->IsRed());
    const mgColor& c = avatar->GetChatColor();
    // The joined string is a temporary that lives until the call ends, which is long enough
    // because lua_pushstring makes its own copy.
    SetStringField(
        L, "color",
        (std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a))
            .c_str());
    boost::shared_ptr<lavAvatar> face = avatar->GetFaceTarget();
    // An avatar without a face target gives an empty string, so the key is present in every result
    // table.
    SetStringField(L, "face", face ? face->GetDesc().m_strName.c_str() : "");
    SetNumberField(L, "status", avatar->GetStatus());
    return 1;
}

// Test:ClearAvatars(): the manager's table emptied; false without a manager.
int ClearAvatars(lua_State* L)
{
    lavAvatarManager* avatars = lavAvatarManager::s_FindInstance();
    if (avatars)
        avatars->ClearAvatars();
    lua_pushboolean(L, avatars ? 1 : 0);
    return 1;
}

// Test:HasLandscape(): whether the graphics layer holds a landscape.
int HasLandscape(lua_State* L)
{
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    const lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
    lua_pushboolean(L, landscapes && landscapes->GetLandscape() ? 1 : 0);
    return 1;
}
} // namespace

void ascRegisterAvatar3DProbes(LuaPlus::LuaObject& meta)
{
    meta.Register("Avatar", &Avatar);
    meta.Register("ClearAvatars", &ClearAvatars);
    meta.Register("HasLandscape", &HasLandscape);
}
