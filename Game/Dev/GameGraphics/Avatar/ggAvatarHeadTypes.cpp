/*
 * Translates skin values to names and back through one table, and checks character by character
 * whether a part's type or name may go into a path.
 */
#include "ggAvatarHeadTypes.h"

#include <cctype>
#include <cstring>

namespace
{
// Indexed by skin value, so the order must match ggEAvatarHeadSkin.
const char* const kSkinNames[ggAvatarHeadTypes::k_SkinCount] = {"AfricanAmerican", "Asian", "Caucasian"};

// The cast matters: std::isalnum is undefined for negative char values.
bool IsWordChar(char c) { return std::isalnum((unsigned char)c) || c == '_'; }
} // namespace

const char* ggAvatarHeadTypes::GetSkinName(u32 skin) { return skin < k_SkinCount ? kSkinNames[skin] : ""; }

s32 ggAvatarHeadTypes::FindSkin(const char* name)
{
    for (u32 s = 0; name && s < k_SkinCount; ++s)
        if (std::strcmp(name, kSkinNames[s]) == 0)
            return (s32)s;
    return -1;
}

bool ggAvatarHeadTypes::IsSafeTypeName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!IsWordChar(c))
            return false;
    return true;
}

bool ggAvatarHeadTypes::IsSafePartName(const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    for (char c : name)
        if (!IsWordChar(c) && c != '.')
            return false;
    return true;
}
