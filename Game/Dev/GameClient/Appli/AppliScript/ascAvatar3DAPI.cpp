/*
 * Passes script calls on avatars to the avatar manager once their arguments have been checked, so
 * a null or empty avatar name stops here. The manager is looked up again on every call and may be
 * absent, in which case a call returns false or does nothing. Creating, moving to a meeting place
 * and placing from text need the derived vinAvatar3DManager; the other avatar calls make do with
 * its base. Picking a random place tries the given entity first and falls back to random draws
 * over the landscape.
 */
#include "ascAvatar3DAPI.h"

#include <limits>

#include "cbPools.h"
#include "ceEntityManager.h"
#include "ggManager.h"
#include "ggWater.h"
#include "ggWaterState.h"
#include "lavAvatarManager.h"
#include "lgManager.h"
#include "lmdLiveRandom.h"
#include "lndLandscape.h"
#include "mmTransform.h"
#include "mpColor.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStringUtils.h"
#include "vbStateManager.h"
#include "vinAvatar3DManager.h"

namespace
{
constexpr u32 kPlaceDraws = 50;

// Null when there is no manager, so callers test the result before using it.
lavAvatarManager* Avatars() { return lavAvatarManager::s_FindInstance(); }

bool IsEmpty(const char* text) { return !text || !*text; }

// Entry i of the table as a number; 0 when missing or not a number.
f32 NumberAt(LuaPlus::LuaObject& table, int i)
{
    // Entries count from 1, as usual in Lua, and callers pass i on that basis.
    LuaPlus::LuaObject entry = table.GetByIndex(i);
    return entry.IsNumber() ? (f32)entry.GetNumber() : 0.f;
}

// Entry i of the table truncated to an integer, its low byte kept.
u8 ByteAt(LuaPlus::LuaObject& table, int i)
{
    LuaPlus::LuaObject entry = table.GetByIndex(i);
    const f64 value = entry.IsNumber() ? entry.GetNumber() : 0.0;
    // Written as a negated range test so that NaN, which fails every comparison, also gives 0.
    // Converting a number outside the s32 range to an integer would be undefined behaviour.
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return 0;
    // Values wrap rather than clamp: 300.7 becomes 300 and then 44, and -1 becomes 255.
    return (u8)(u32)(s32)value;
}

// The height of the graphics layer's water; below every ground without water.
f32 WaterLevel(const ggManager& graphics)
{
    const ggWater* water = graphics.GetWater();
    const ggWaterStatePtr state = water ? water->GetState() : ggWaterStatePtr();
    // The lowest finite f32 stands in for missing water, so the strict comparison in
    // LandscapePlace accepts ordinary ground heights.
    return state && state->IsPresent() ? state->m_fHeight : -std::numeric_limits<f32>::max();
}

// Up to 50 draws over the landscape; the first strictly above the water wins.
bool LandscapePlace(P3f& out)
{
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    const lgManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
    const lndLandscape* landscape = landscapes ? landscapes->GetLandscape() : nullptr;
    // A landscape can only be reached through a graphics manager, so past this test graphics is
    // known to be non-null and may be dereferenced for the water level.
    if (!landscape || !lmdLiveRandom::s_HasInstance())
        return false;
    lmdLiveRandom* random = lmdLiveRandom::s_GetInstance();
    const f32 level = WaterLevel(*graphics);
    const P2f size = landscape->GetSize();
    // The fixed number of draws makes the search end even when the whole landscape lies under
    // water; the answer is then false and out is left untouched.
    for (u32 i = 0; i < kPlaceDraws; ++i)
    {
        // Shifts the draw by half the size because the landscape is centred on the origin: with a
        // width of 1000, a draw of 0 gives x = -500 and a draw of 750 gives 250.
        const f32 x = random->RandomFloat(size.x) - size.x * 0.5f;
        const f32 y = random->RandomFloat(size.y) - size.y * 0.5f;
        const f32 z = landscape->GetHeight(x, y);
        if (z > level)
        {
            out.Set(x, y, z);
            return true;
        }
    }
    return false;
}
} // namespace

ascScriptBaseAPI* ascAvatar3DAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascAvatar3DAPI(); }

// The strings are the names that scripts call, so changing one breaks the scripts that use it. The
// base class registers last and its result is the answer.
bool ascAvatar3DAPI::Register()
{
    const char* const t = "Avatar3D";
    RegisterTable(t);
    RegisterFunction(t, "Create", &ascAvatar3DAPI::Create);
    RegisterFunction(t, "Destroy", &ascAvatar3DAPI::Destroy);
    RegisterFunction(t, "SetMotion", &ascAvatar3DAPI::SetMotion);
    RegisterFunction(t, "SetSaynete", &ascAvatar3DAPI::SetSaynete);
    RegisterFunction(t, "SetPRS", &ascAvatar3DAPI::SetPRS);
    RegisterFunction(t, "SetPRSAvatar", &ascAvatar3DAPI::SetPRSAvatar);
    RegisterFunction(t, "SetPRSEntity", &ascAvatar3DAPI::SetPRSEntity);
    RegisterFunction(t, "SetPRSTxt", &ascAvatar3DAPI::SetPRSTxt);
    RegisterFunction(t, "SetAvatarDesc", &ascAvatar3DAPI::SetAvatarDesc);
    RegisterFunction(t, "ChatText", &ascAvatar3DAPI::ChatText);
    RegisterFunction(t, "ChatTextColor", &ascAvatar3DAPI::ChatTextColor);
    RegisterFunction(t, "GetRandomPlace", &ascAvatar3DAPI::GetRandomPlace);
    RegisterFunction(t, "IsStateAvatar", &ascAvatar3DAPI::IsStateAvatar);
    return ascScriptBaseAPI::Register();
}

bool ascAvatar3DAPI::Create(const char* name, const char* description, s32 stamp)
{
    if (IsEmpty(name) || IsEmpty(description))
        return false;
    // A dynamic_cast of null yields null, so the single test below covers both a missing manager
    // and one of another type.
    auto* avatars = dynamic_cast<vinAvatar3DManager*>(Avatars());
    return avatars && avatars->CreateAvatar(name, description, stamp);
}

bool ascAvatar3DAPI::Destroy(const char* name)
{
    lavAvatarManager* avatars = Avatars();
    return !IsEmpty(name) && avatars && avatars->Destroy(name);
}

bool ascAvatar3DAPI::SetMotion(const char* name, const char* motion, s32 loop)
{
    lavAvatarManager* avatars = Avatars();
    if (IsEmpty(name) || IsEmpty(motion) || !avatars)
        return false;
    // Scripts have no say over the last argument: it is fixed at -1 here, while SetSaynete passes
    // on a stamp from the script.
    return avatars->SetMotion(name, motion, loop != 0, -1);
}

bool ascAvatar3DAPI::SetSaynete(const char* name, const char* path, s32 stamp)
{
    lavAvatarManager* avatars = Avatars();
    if (IsEmpty(name) || IsEmpty(path) || !avatars)
        return false;
    return avatars->SetSaynete(name, path, nullptr, stamp);
}

void ascAvatar3DAPI::SetPRS(const char* name, LuaPlus::LuaObject transform)
{
    lavAvatarManager* avatars = Avatars();
    if (IsEmpty(name) || !avatars)
        return;
    mmTransform target;
    // Anything but a table leaves the transform as its constructor made it, and that transform is
    // still sent to the avatar.
    if (transform.IsTable())
    {
        // The order is the one GetRandomPlace writes, so a table it filled from empty can be
        // passed here as it is. All ten entries matter: {5, 6, 7} alone gives position 5, 6, 7 but
        // a scale of 0, 0, 0 and a quaternion of four zeros.
        target.m_Position.Set(NumberAt(transform, 1), NumberAt(transform, 2), NumberAt(transform, 3));
        target.m_Scale.Set(NumberAt(transform, 4), NumberAt(transform, 5), NumberAt(transform, 6));
        target.m_Rotation =
            mmQuat(NumberAt(transform, 7), NumberAt(transform, 8), NumberAt(transform, 9), NumberAt(transform, 10));
    }
    avatars->SetPRS(name, target, -1);
}

void ascAvatar3DAPI::SetPRSAvatar(const char* name, const char* other)
{
    if (lavAvatarManager* avatars = Avatars(); avatars && !IsEmpty(name) && !IsEmpty(other))
        avatars->SetPRSAvatar(name, other, -1);
}

bool ascAvatar3DAPI::SetPRSEntity(const char* name)
{
    auto* avatars = dynamic_cast<vinAvatar3DManager*>(Avatars());
    return !IsEmpty(name) && avatars && avatars->MoveToMeetingPlace(name, nullptr);
}

void ascAvatar3DAPI::SetPRSTxt(const char* name, const char* text, s32 stamp)
{
    // Only the name and the manager are tested; the text goes on as it came, even when null or
    // empty.
    if (auto* avatars = dynamic_cast<vinAvatar3DManager*>(Avatars()); avatars && !IsEmpty(name))
        avatars->SetPRSFromText(name, text, stamp);
}

void ascAvatar3DAPI::SetAvatarDesc(const char* name, const char* description)
{
    if (lavAvatarManager* avatars = Avatars(); avatars && !IsEmpty(name) && !IsEmpty(description))
        avatars->AvatarSetDescription(name, description);
}

void ascAvatar3DAPI::ChatText(const char* name, const char* other, const char* text, bool chat, bool red)
{
    // The other name may be null or empty and is passed on unchanged. The text is tested first, so
    // the conversion to wide characters gets at least one character. The null at the end stands
    // where ChatTextColor gives its colour.
    if (lavAvatarManager* avatars = Avatars(); avatars && !IsEmpty(name) && !IsEmpty(text))
        avatars->ChatText(name, other, oxStringUtil::Utf8ToWide(text), chat, red, nullptr);
}

void ascAvatar3DAPI::ChatTextColor(const char* name, const char* other, const char* text, bool chat, bool red,
                                   LuaPlus::LuaObject color)
{
    lavAvatarManager* avatars = Avatars();
    if (!avatars || IsEmpty(name) || IsEmpty(text) || !color.IsTable())
        return;
    const int entries = color.GetN();
    if (entries < 3)
        return;
    // {255, 128, 0} gives alpha 255, and {255, 128, 0, 64} gives alpha 64. An entry that is not a
    // number counts as 0, the fourth included.
    const mgColor chosen(ByteAt(color, 1), ByteAt(color, 2), ByteAt(color, 3), entries > 3 ? ByteAt(color, 4) : 255);
    // The colour is a local variable, so its address is valid only for the duration of this call.
    avatars->ChatText(name, other, oxStringUtil::Utf8ToWide(text), chat, red, &chosen);
}

void ascAvatar3DAPI::GetRandomPlace(LuaPlus::LuaObject result, void* entity)
{
    const bool isTable = result.IsTable();
    OX_ASSERT_TEXT(isTable, "LIVE", "( _oTable.IsTable() )", "[ascAvatar3DAPI] Corruption!");
    // Holds trivially for a non-table, so that GetN is asked only of a table.
    OX_ASSERT_TEXT(!isTable || 0 == result.GetN(), "LIVE", "( 0 == _oTable.GetN() )",
                   "[ascAvatar3DAPI] GetRandomPlace : expecting an empty table.");
    // A pointer that is no live entity counts as none.
    ceEntity* place = static_cast<ceEntity*>(entity);
    const ceEntityManager* entities = ceEntityManager::s_FindInstance();
    // The script hands over a raw pointer, so it is looked up among the known entities before
    // anything uses it. Without an entity manager no pointer can be confirmed and the landscape is
    // used instead.
    if (place && !(entities && entities->HasEntity(place)))
        place = nullptr;
    mmTransform found;
    lavAvatarManager* avatars = Avatars();
    const bool atEntity = place && avatars && avatars->GetRandomPlace(found, place);
    // The landscape is searched only when the entity gave no place. It fills in the position
    // alone, which is enough since nothing else of the transform is read below.
    if (!atEntity && !LandscapePlace(found.m_Position))
    {
        OX_ERROR("SCRIPT", "[ascAvatar3DAPI] GetRandomPlace : Can't find place where to go.");
        return;
    }
    // Tested only now, so a failed search is reported even when there is no table to fill.
    if (!isTable)
        return;
    // Scale and rotation are constants, one for each scale axis and the identity quaternion; those
    // of the found transform are not passed on.
    const f32 numbers[10] = {
        found.m_Position.x, found.m_Position.y, found.m_Position.z, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f};
    // Counting on from the last entry keeps what the table already holds: an empty table gets
    // entries 1 to 10, one with 2 entries gets 3 to 12.
    const int first = result.GetN() + 1;
    for (int i = 0; i < 10; ++i)
        result.SetNumber(first + i, numbers[i]);
}

bool ascAvatar3DAPI::IsStateAvatar()
{
    const vbStateManager* states = vbStateManager::s_FindInstance();
    // Compares the current state, and answers false when there is no state manager.
    return states && states->GetState() == vbEStateType_AVATAR;
}
