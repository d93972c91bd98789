#pragma once
// The avatar's enumerations, read and written by value name (less the common prefix), and the
// avatar data folders: "data/gfx/avatar", then the sex folder ("Male" for MA, "Female"
// otherwise) named with the sex code ("MA" or "FA").
#include <string>

#include "oxEnumText.h"
#include "oxString.h"

OX_ENUM(ggEAvatarHeadSexType, ggEAvatarHeadSexType_FA = 0, ggEAvatarHeadSexType_MA)
OX_ENUM(ggEAvatarHeadSkin, ggEAvatarHeadSkin_AfricanAmerican = 0, ggEAvatarHeadSkin_Asian, ggEAvatarHeadSkin_Caucasian)

class ggAvatarHeadTypes
{
public:
    static constexpr const char* k_DataFolder = "data/gfx/avatar";
    static constexpr u32 k_SkinCount = 3;

    static const char* GetSexFolder(u8 sex) { return sex == ggEAvatarHeadSexType_MA ? "Male" : "Female"; }
    static const char* GetSexCode(u8 sex) { return sex == ggEAvatarHeadSexType_MA ? "MA" : "FA"; }
    // The name of a skin value ("" outside the table); the value of a name (-1 for none).
    static const char* GetSkinName(u32 skin);
    static s32 FindSkin(const char* name);
    // A name made of letters, digits and '_' only (not empty): the form a part type must have
    // to enter a file path.
    static bool IsSafeTypeName(const std::string& name);
    // Letters, digits, '_' and '.', without "..": the form a part name must have to enter a
    // file name.
    static bool IsSafePartName(const std::string& name);
};
