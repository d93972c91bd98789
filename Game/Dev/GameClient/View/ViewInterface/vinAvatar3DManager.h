#pragma once
// The interface's avatar manager: the live avatar manager with two view-side
// services, placing an avatar from a text of its position, scale and rotation,
// and sending an avatar to a meeting place of a building.
#include "lavAvatarManager.h"

class ceEntity;

class vinAvatar3DManager : public lavAvatarManager
{
public:
    vinAvatar3DManager();
    ~vinAvatar3DManager() override;

    // A description record from the two texts, then the live manager's Create;
    // true when an avatar results.
    bool CreateAvatar(const char* name, const char* description, s32 stamp);
    // Ten decimal numbers (position x y z, scale x y z, rotation x y z w), each
    // but the last followed by exactly one separator of any kind; the move is
    // instant when "true" appears after the character that follows the tenth.
    // A text that does not read is reported on "APPLI" and false returned.
    bool SetPRSFromText(const char* name, const char* text, s32 value);
    // Reads the ten numbers alone; false for a text that does not hold them.
    static bool s_ReadPRS(const char* text, mmTransform& out, bool& instant);
    // The entity (null: the first one the VISIT cursor holds) must carry the tag
    // "meetingplace" and offer a place; the avatar is then sent there with unit
    // scale and no rotation.
    bool MoveToMeetingPlace(const char* name, ceEntity* entity);
};
