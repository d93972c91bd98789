#pragma once
// One local player profile: a folder holding the player's name and the
// achievement tags earned across cities.
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

class splPlayer
{
public:
    typedef oxVector<oxFixedString> TagList;

    splPlayer();
    virtual ~splPlayer();

    // "Name" and "Achievement/ConditionTags".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    static mpPropertySet<splPlayer>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<splPlayer>& set);
    static mpPropertySet<splPlayer>* ms_pPropertySet;

    void SetName(const oxUniString& name);
    const oxUniString& GetName() const { return m_strName; }
    const oxString& GetNameA() const { return m_strNameA; }
    const oxString& GetFolder() const { return m_strFolder; }

    void SetFolder(const oxString& folder) { m_strFolder = folder; }
    void SetFolderAndLoad(const oxString& folder);
    void Load();
    void Save();

    TagList& GetProfileConditionTags() { return m_vProfileTags; }
    TagList& GetServerConditionTags() { return m_vServerTags; }
    void AddProfileConditionTag(const oxFixedString& tag);
    void AddServerConditionTag(const oxFixedString& tag);
    void AddServerConditionTags(const TagList& tags);
    bool HasProfileConditionTag(const oxFixedString& tag) const;
    bool HasServerConditionTag(const oxFixedString& tag) const;
    void RemoveConditionTag(const oxFixedString& tag);
    void ClearServerConditionTags() { m_vServerTags.clear(); }

    // The name file's bytes: mark 0xFEFF then the characters, little-endian.
    static void s_EncodeName(const oxUniString& name, oxString& bytes);
    // Either byte order is read; without a mark the whole buffer is text.
    static void s_DecodeName(const u8* bytes, u32 size, oxUniString& out);

private:
    // The 8-bit name as a property: a write goes through SetName so both forms agree.
    oxString GetNameValue() const { return m_strNameA; }
    void SetNameValue(const oxString& name);

    oxString m_strFolder;
    oxUniString m_strName;
    oxString m_strNameA;
    TagList m_vProfileTags;
    TagList m_vServerTags;
};
