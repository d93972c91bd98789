/*
 * Keeps one player profile in step with two files in its folder: PlayerName.txt holds the name as
 * UTF-16 text, Player.xml the profile tags as ConditionTag elements. Load and Save build both
 * paths from m_strFolder, so the folder must be set before either runs. A change of name goes
 * through SetName, which keeps the wide and the 8-bit form together. Profile tags reach the disk;
 * server tags live in memory alone, and Load leaves them as they are.
 */
#include "splPlayer.h"

#include <algorithm>
#include <string>

#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxHDFile.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxPath.h"
#include "oxXML.h"

namespace
{
// Profiles live in the per-user local application-data folder.
constexpr oxEPathType kProfilePathType = oxPathTypeValues::E_LOCAL_APPDATA;

bool HasTag(const splPlayer::TagList& list, const oxFixedString& tag)
{
    return std::find(list.begin(), list.end(), tag) != list.end();
}
// New tags go to the end and a tag already present is skipped, so the list keeps the order of
// first addition.
void AddUnique(splPlayer::TagList& list, const oxFixedString& tag)
{
    if (!HasTag(list, tag))
        list.push_back(tag);
}
// An absent tag is no error: the test against end() is needed because erasing end() is undefined.
void RemoveFirst(splPlayer::TagList& list, const oxFixedString& tag)
{
    auto it = std::find(list.begin(), list.end(), tag);
    if (it != list.end())
        list.erase(it);
}
oxString FileIn(const oxString& folder, const char* name)
{
    oxString path = folder;
    path += "/";
    path += name;
    return path;
}
} // namespace

MP_IMPLEMENT_PROPERTY_SET(splPlayer)

void splPlayer::s_FillPropertySet(mpPropertySet<splPlayer>& set)
{
    set.AddVariable("Name", &splPlayer::GetNameValue, &splPlayer::SetNameValue, 0);
    // Bound straight to the vector, unlike Name, whose accessors make a write update both stored
    // forms.
    set.AddVariable("Achievement/ConditionTags", &splPlayer::m_vProfileTags, 0);
}

mpIterator& splPlayer::GetProperties(mpIterator& out)
{
    if (mpPropertySet<splPlayer>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* splPlayer::GetProperty(const char* name)
{
    mpPropertySet<splPlayer>* set = s_GetPropertySet();
    mpProperty* node = (set && name) ? set->FindByPath(name) : nullptr;
    if (node)
        node->GetVariable(this);
    return node;
}

void splPlayer::SetNameValue(const oxString& name)
{
    oxUniString wide;
    // The cast through u8 stops bytes above 0x7F from being sign-extended: 0xE9 becomes U+00E9,
    // not U+FFE9.
    for (u32 i = 0; i < name.GetLength(); ++i)
        wide.AppendChar((char16_t)(u8)name[i]);
    SetName(wide);
}

splPlayer::splPlayer() = default;
splPlayer::~splPlayer() = default;

void splPlayer::SetName(const oxUniString& name)
{
    m_strName = name;
    m_strNameA.Clear();
    // Keeps the low byte of each character: U+00E9 survives as 0xE9, but U+0141 becomes 0x41, an
    // 'A'. The 8-bit form is for display or lookup at best and cannot restore the wide one.
    for (u32 i = 0; i < name.GetLength(); ++i)
        m_strNameA.AppendChar((char)(u8)(name[i] & 0xFF));
}

void splPlayer::SetFolderAndLoad(const oxString& folder)
{
    m_strFolder = folder;
    Load();
}

// Writes byte by byte, so the result does not depend on the host's byte order: "Al" becomes FF FE
// 41 00 6C 00. No terminator is added, and an empty name still gives the two bytes of the mark.
void splPlayer::s_EncodeName(const oxUniString& name, oxString& bytes)
{
    bytes.Clear();
    bytes.AppendChar((char)0xFF);
    bytes.AppendChar((char)0xFE);
    for (u32 i = 0; i < name.GetLength(); ++i)
    {
        const u16 c = (u16)name[i];
        bytes.AppendChar((char)(c & 0xFF));
        bytes.AppendChar((char)(c >> 8));
    }
}

void splPlayer::s_DecodeName(const u8* bytes, u32 size, oxUniString& out)
{
    out.Clear();
    u32 pos = 0;
    bool bigEndian = false;
    if (size >= 2)
    {
        // Read as little-endian, the bytes FF FE give 0xFEFF and FE FF give 0xFFFE, so the value
        // itself tells the byte order. With any other value pos stays 0 and these bytes are text.
        const u16 mark = (u16)(bytes[0] | (bytes[1] << 8));
        if (mark == 0xFEFF || mark == 0xFFFE)
        {
            bigEndian = mark == 0xFFFE;
            pos = 2;
        }
    }
    // A trailing odd byte is no character.
    for (; pos + 1 < size; pos += 2)
    {
        const u16 c = bigEndian ? (u16)((bytes[pos] << 8) | bytes[pos + 1]) : (u16)(bytes[pos] | (bytes[pos + 1] << 8));
        if (c == 0)
            break;
        out.AppendChar((char16_t)c);
    }
}

// Has no failure result: without a usable Player.xml the profile has no tags, and without a usable
// name it is called "Default".
void splPlayer::Load()
{
    const oxString nameFile = FileIn(m_strFolder, "PlayerName.txt");
    const oxString xmlFile = FileIn(m_strFolder, "Player.xml");

    oxXML doc;
    if (!oxFileFunc::FileExist(xmlFile, kProfilePathType) ||
        !doc.LoadFromFile(xmlFile.c_str(), nullptr, nullptr, kProfilePathType))
        doc.Clear();

    // Emptied first, so that loading again replaces the tags instead of appending to them.
    m_vProfileTags.clear();

    oxUniString name;
    // A name ends at its first 0 character.
    if (oxFileFunc::FileExist(nameFile, kProfilePathType) &&
        oxFileFunc::ReadUniTextFile(name, nameFile, kProfilePathType))
        for (u32 i = 0; i < name.GetLength(); ++i)
            if (name[i] == 0)
            {
                name.ForceLength(i);
                break;
            }
    // Also catches a name that starts with a 0 character, which the loop above cut to length 0.
    if (name.IsEmpty())
        SetName(u"Default");
    else
        SetName(name);

    if (oxXMLElement* achievements = doc.FindPath("Profile/Achievements"))
    {
        for (oxXMLElement* child = achievements->GetFirstChild(); child; child = child->GetNextSibling())
        {
            // Building a std::string compares the text rather than the pointers. Other elements
            // are passed over.
            if (std::string(child->GetName()) != "ConditionTag")
                continue;
            const char* text = child->GetData();
            if (text && text[0])
                m_vProfileTags.push_back(oxFixedString(text));
        }
    }
}

void splPlayer::Save()
{
    const oxString nameFile = FileIn(m_strFolder, "PlayerName.txt");
    const oxString xmlFile = FileIn(m_strFolder, "Player.xml");

    oxFileFunc::CreateDirectory(m_strFolder, kProfilePathType);
    // The fallback Load uses; it is set in memory too, so that the object and its file agree.
    if (m_strName.IsEmpty())
        SetName(u"Default");

    oxString bytes;
    s_EncodeName(m_strName, bytes);
    {
        oxHDFile file;
        // Binary mode matters: in text mode on Windows a 0x0A byte within a UTF-16 character would
        // become 0D 0A and shift all that follows.
        if (file.Open(nameFile, "wb", kProfilePathType))
        {
            if (bytes.GetLength() > 0)
                file.Write(bytes.c_str(), 1, bytes.GetLength());
            file.Close();
        }
    }

    oxXML doc;
    oxXMLElement* profile = doc.AddChild("Profile");
    oxXMLElement* achievements = profile ? profile->AddChild("Achievements") : nullptr;
    if (achievements)
        for (const oxFixedString& tag : m_vProfileTags)
            achievements->AddChild("ConditionTag", tag.c_str());
    doc.SaveToFile(xmlFile.c_str(), true, oxEXMLOutput_INDENTED, kProfilePathType);
}

void splPlayer::AddProfileConditionTag(const oxFixedString& tag) { AddUnique(m_vProfileTags, tag); }
void splPlayer::AddServerConditionTag(const oxFixedString& tag) { AddUnique(m_vServerTags, tag); }
void splPlayer::AddServerConditionTags(const TagList& tags)
{
    for (const oxFixedString& tag : tags)
        AddUnique(m_vServerTags, tag);
}
bool splPlayer::HasProfileConditionTag(const oxFixedString& tag) const { return HasTag(m_vProfileTags, tag); }
bool splPlayer::HasServerConditionTag(const oxFixedString& tag) const { return HasTag(m_vServerTags, tag); }
// The two lists are filled independently, so one tag can stand in both and has to leave both.
void splPlayer::RemoveConditionTag(const oxFixedString& tag)
{
    RemoveFirst(m_vProfileTags, tag);
    RemoveFirst(m_vServerTags, tag);
}
