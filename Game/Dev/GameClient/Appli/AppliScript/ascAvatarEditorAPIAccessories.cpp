// The AvatarEditor table's accessory functions: the types that can be worn, what is worn and the
// colours of the colourised accessories.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ascAvatarEditorAPI.h"
#include "ggAvatarHead.h"
#include "ggAvatarHeadAccessory.h"
#include "ggAvatarHeadTypes.h"
#include "mpColor.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxVector.h"

namespace
{
std::string Lower(std::string text)
{
    // tolower takes an int that must be a valid unsigned char value, so the cast keeps bytes above
    // 127 from arriving as negative numbers.
    for (char& c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}

// The last part of a listed "folder\name" entry.
std::string LeafOf(const std::string& entry)
{
    // Either slash counts as a separator, whichever comes last. An entry that ends in a separator
    // gives an empty leaf, which ListAvailable skips.
    const size_t cut = entry.find_last_of("/\\");
    return cut == std::string::npos ? entry : entry.substr(cut + 1);
}

// The position of the worn item of that type (types without case), or -1.
s32 FindWorn(const oxVector<ggAvatarHeadAccessory*>& worn, const char* type)
{
    // A null type matches nothing, so the colour functions can pass the script's argument on
    // without testing it themselves.
    if (!type)
        return -1;
    for (u32 i = 0; i < worn.size(); ++i)
        if (worn[i]->GetAccessoryType().EqualsNoCase(type))
            return (s32)i;
    return -1;
}

// "type|number||" per worn item.
std::string ItemText(const oxVector<ggAvatarHeadAccessory*>& worn)
{
    // Worn items "Hat" 3 and "Beard" 1 give "Hat|3||Beard|1||". An empty list gives an empty text,
    // which the callers keep apart from the nil for no avatar.
    std::string text;
    for (const ggAvatarHeadAccessory* item : worn)
        text +=
            std::string(item->GetAccessoryType().c_str()) + "|" + std::to_string((unsigned)item->GetVariant()) + "||";
    return text;
}

std::string ColourText(const mgColor& colour)
{
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; alpha is dropped. 0xFF102030
    // becomes "16|32|48".
    const u32 c = colour.GetARGB();
    char text[40];
    std::snprintf(text, sizeof(text), "%d|%d|%d", (int)((c >> 16) & 255), (int)((c >> 8) & 255), (int)(c & 255));
    return text;
}

// The low 8 bits of each component, opaque.
mgColor ColourOf(s32 red, s32 green, s32 blue) { return mgColor((u8)red, (u8)green, (u8)blue, 255); }
} // namespace

// Each type is a folder below the data folder, the sex folder and the category. A type is reported
// only when its files are numbered without a gap from 00, and this is judged from the file count
// and the last file's number alone. Both callers pass a literal category, which is appended
// without a null test.
const char* ascAvatarEditorAPI::ListAvailable(const char* category, const char* textureFolder)
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar)
        return nullptr;
    const u8 sex = avatar->GetSex();
    const std::string code = ggAvatarHeadTypes::GetSexCode(sex);
    std::string base = ggAvatarHeadTypes::k_DataFolder;
    base.append("/").append(ggAvatarHeadTypes::GetSexFolder(sex)).append("/").append(category);
    oxVString types;
    oxFileFunc::ListFilesToVector(types, oxString(base.c_str()), oxString("*"), true, false);
    std::string text;
    for (u32 t = 0; t < types.size(); ++t)
    {
        const std::string type = LeafOf(types[t].c_str());
        if (type.empty())
            continue;
        std::string folder = base;
        folder.append("/").append(type);
        // The pattern carries the sex code and the type, so files in the folder that belong to
        // another code or type are not counted.
        std::string wanted = "X_";
        wanted.append(code).append("_").append(type).append("*");
        const oxString pattern(wanted.c_str());
        oxVString files;
        oxFileFunc::ListFilesToVector(files, oxString(folder.c_str()), pattern);
        // The texture subfolder is tried only when the type's own folder has no match, so the two
        // places are never counted together. A null textureFolder switches this step off.
        if (files.empty() && textureFolder)
        {
            std::string textures = folder;
            textures.append("/").append(textureFolder);
            oxFileFunc::ListFilesToVector(files, oxString(textures.c_str()), pattern);
        }
        if (files.empty())
            continue;
        // The number of the last file (listed in name order) tells whether 00 up to it are all there.
        const std::string last = Lower(files[files.size() - 1].c_str());
        // The type and the file entry are both lowered, so the search below ignores case. The
        // reported type name is therefore lower case too.
        const std::string name = Lower(type);
        const size_t first = last.find(name);
        if (first == std::string::npos)
            continue;
        // The number follows the second occurrence of the type name: in "hat/x_m_hat04.dds" the
        // first is the folder and the second belongs to the file. Starting behind the first
        // occurrence keeps the two from overlapping. An entry with only one occurrence drops the
        // type.
        const size_t second = last.find(name, first + name.size());
        if (second == std::string::npos)
            continue;
        const size_t from = second + name.size();
        const size_t dot = last.find('.', from);
        if (dot == std::string::npos)
            continue;
        const std::string digits = last.substr(from, dot - from);
        // Base 10 is given explicitly so that a leading zero does not mean octal: "08" reads as 8.
        // Text without digits reads as 0.
        const long number = std::strtol(digits.c_str(), nullptr, 10);
        // Files 00 to 04 give number 4 and five files, so 4 + 1 == 5 holds and "hat|6||" is added,
        // one more than the file count. With 02 missing there are four files, the test fails and
        // the type is left out.
        if (number + 1 == (long)files.size())
            text.append(name).append("|").append(std::to_string(number + 2)).append("||");
    }
    // With an avatar but no complete type the text is empty; nil is returned only when there is no
    // avatar.
    return Result(oxString(text.c_str()));
}

// Null means no second folder is searched: the files must lie directly in the type's folder.
const char* ascAvatarEditorAPI::GetAvailableAccessories() { return ListAvailable("Accessories", nullptr); }

const char* ascAvatarEditorAPI::GetAvailableColorizedAccessories()
{
    return ListAvailable("Colorized_Accessories", "diffuse");
}

const char* ascAvatarEditorAPI::GetUsedAccessories()
{
    ggAvatarHead* avatar = s_Avatar();
    return avatar ? Result(oxString(ItemText(avatar->GetAccessories()).c_str())) : nullptr;
}

const char* ascAvatarEditorAPI::GetUsedColorizedAccessories()
{
    ggAvatarHead* avatar = s_Avatar();
    return avatar ? Result(oxString(ItemText(avatar->GetColorizedAccessories()).c_str())) : nullptr;
}

void ascAvatarEditorAPI::AddAccessory(const char* type, s32 number)
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar || !type)
        return;
    // One item per type is kept: the worn one goes first, even when the new number turns out to
    // have no file.
    const s32 worn = FindWorn(avatar->GetAccessories(), type);
    if (worn >= 0)
        avatar->RemoveAccessory((u32)worn);
    // A number without a file leaves the type bare.
    avatar->AddAccessory(oxString(type), (u16)number);
}

void ascAvatarEditorAPI::AddColorizedAccessory(const char* type, s32 number)
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar || !type)
        return;
    const s32 worn = FindWorn(avatar->GetColorizedAccessories(), type);
    // FindWorn ignores case, so the argument may be spelled differently from the worn item.
    // Removal uses the item's own spelling to be sure of naming the one that was found.
    if (worn >= 0)
        avatar->RemoveColorizedAccessoryByType(avatar->GetColorizedAccessories()[(u32)worn]->GetAccessoryType());
    // The new item starts in the avatar's current hair colour, so a colour set earlier on the
    // replaced item is not carried over.
    avatar->AddColorizedAccessory(oxString(type), (u16)number, avatar->GetHairColor());
}

const char* ascAvatarEditorAPI::GetUsedAccessoryColorByType(const char* type)
{
    ggAvatarHead* avatar = s_Avatar();
    // No avatar, a null type and a type that is not worn all end as -1, and so as nil.
    const s32 worn = avatar ? FindWorn(avatar->GetColorizedAccessories(), type) : -1;
    if (worn < 0)
        return nullptr;
    return Result(oxString(ColourText(avatar->GetColorizedAccessories()[(u32)worn]->GetColor()).c_str()));
}

const char* ascAvatarEditorAPI::GetUsedAccessoryColor(s32 index)
{
    ggAvatarHead* avatar = s_Avatar();
    if (!avatar)
        return nullptr;
    const oxVector<ggAvatarHeadAccessory*>& vColorizedAccessories = avatar->GetColorizedAccessories();
    // The sign is tested before the cast, and the one result serves both the assertion and the
    // return below.
    const bool inside = index >= 0 && (u32)index < vColorizedAccessories.size();
    OX_ASSERT_TEXT(inside, "GAMEGRAPHICS", "index < vColorizedAccessories.size()",
                   "ascAvatarEditorAPI::GetUsedAccessoryColor : Array index out of bounds.");
    // Past the list nothing is read: nil.
    if (!inside)
        return nullptr;
    return Result(oxString(ColourText(vColorizedAccessories[(u32)index]->GetColor()).c_str()));
}

bool ascAvatarEditorAPI::SetUsedAccessoryColorByType(const char* type, s32 red, s32 green, s32 blue)
{
    ggAvatarHead* avatar = s_Avatar();
    const s32 worn = avatar ? FindWorn(avatar->GetColorizedAccessories(), type) : -1;
    if (worn < 0)
        return false;
    // The position in the colourised list selects which item SetHairColor is to colour. Components
    // are cut to 8 bits, not clamped: 300 becomes 44.
    avatar->SetHairColor(ColourOf(red, green, blue), (u16)worn);
    return true;
}

void ascAvatarEditorAPI::SetUsedAccessoryColorByIndex(s32 index, s32 red, s32 green, s32 blue)
{
    if (ggAvatarHead* avatar = s_Avatar())
        avatar->SetHairColor(ColourOf(red, green, blue), (u16)index);
}
