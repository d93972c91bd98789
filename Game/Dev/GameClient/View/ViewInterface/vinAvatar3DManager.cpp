/*
 * Turns requests given as texts or as an entity into calls of the live avatar manager it derives
 * from. A placement text goes from SetPRSFromText through s_ReadPRS to SetPRS, while
 * MoveToMeetingPlace checks a building, draws a random place from it and calls SetPRS with that.
 * No state is kept between calls, and input that fails a check returns false before any avatar is
 * moved.
 */
#include "vinAvatar3DManager.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "oxLog.h"
#include "v3Cursor.h"
#include "v3CursorManager.h"

namespace
{
constexpr s32 kAvatarVisitCursor = 7; // v3ECursorType_VISIT
} // namespace

vinAvatar3DManager::vinAvatar3DManager() = default;

vinAvatar3DManager::~vinAvatar3DManager() = default;

bool vinAvatar3DManager::CreateAvatar(const char* name, const char* description, s32 stamp)
{
    lavAvatarDesc desc;
    desc.m_strName = name ? name : "";
    desc.m_strDescription = description ? description : "";
    return (bool)Create(desc, stamp);
}

// Both outputs are written only after all ten numbers have been read, so a failed read leaves them
// untouched. For "1,2,3,1,1,1,0,0,0,1,true" the position is (1, 2, 3), the scale (1, 1, 1), the
// rotation (0, 0, 0, 1), and instant is true.
bool vinAvatar3DManager::s_ReadPRS(const char* text, mmTransform& out, bool& instant)
{
    if (!text)
        return false;
    f32 values[10];
    const char* at = text;
    for (s32 i = 0; i < 10; ++i)
    {
        // A number starts right after its separator: two separators do not read.
        if (*at == '\0' || std::isspace((unsigned char)*at))
            return false;
        char* end = nullptr;
        const f32 value = std::strtof(at, &end);
        // strtof also reads "inf" and "nan" and turns a number that is too large into infinity;
        // none of these may reach a transform.
        if (end == at || !std::isfinite(value))
            return false;
        values[i] = value;
        at = end;
        if (i < 9)
        {
            if (*at == '\0')
                return false;
            ++at;
        }
    }
    out.m_Position = P3f(values[0], values[1], values[2]);
    out.m_Scale = P3f(values[3], values[4], values[5]);
    out.m_Rotation = mmQuat(values[6], values[7], values[8], values[9]);
    // The test for the end of the text comes first, because at + 1 would otherwise point past the
    // terminator.
    instant = *at != '\0' && std::strstr(at + 1, "true") != nullptr;
    return true;
}

bool vinAvatar3DManager::SetPRSFromText(const char* name, const char* text, s32 value)
{
    mmTransform transform;
    bool instant = false;
    if (!s_ReadPRS(text, transform, instant))
    {
        OX_ERROR("APPLI", "[vinAvatar3DManager] SetPRS : Invalid PRS for avatar \"%s\"", name ? name : "");
        return false;
    }
    return SetPRS(name, transform, instant, value);
}

bool vinAvatar3DManager::MoveToMeetingPlace(const char* name, ceEntity* entity)
{
    if (!entity)
    {
        v3CursorManager* cursors = v3CursorManager::s_FindInstance();
        v3Cursor* visit = cursors ? cursors->GetCursorByIndex(kAvatarVisitCursor) : nullptr;
        if (!visit || visit->GetSelection().empty())
            return false;
        entity = visit->GetSelection().front();
    }
    ctTagManager* tags = ctTagManager::s_GetInstance();
    const ctTag* tag = tags ? tags->GetTag("meetingplace") : nullptr;
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    if (!tag || !prototype || !prototype->GetTagContainer() || !prototype->GetTagContainer()->HasTag(tag))
        return false;
    mmTransform place;
    if (!GetRandomPlace(place, entity))
        return false;
    // Only the position is taken over; the place's own rotation and scale are dropped.
    mmTransform target;
    target.m_Position = place.m_Position;
    return lavAvatarManager::SetPRS(name, target, -1);
}
