#pragma once
// Registry of tags: the game's vocabulary for classifying prototypes, vehicles,
// rights and the like. Tag names are case-insensitive; each top-level tag opens
// a family marked by one bit, inherited by its descendants.
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"

class oxXMLElement;
class ctTagManager;

class ctTag
{
public:
    explicit ctTag(const char* name);

    const oxFixedString& GetName() const { return m_sName; }
    u32 GetFamily() const { return m_uFamily; }
    s32 GetIndex() const { return m_iIndex; }
    s32 GetDepth() const { return m_iDepth; }
    ctTag* GetParent() const { return m_pParent; }
    const std::vector<ctTag*>& GetChildren() const { return m_vChildren; }
    // Index minus the parent's index minus 1 (the index itself for a top-level tag).
    s32 GetRelativeIndex() const;

    // Sets parent, family and depth, then declares and loads each child element
    // as a sub-tag; false when a child's load failed (a refused child is skipped).
    bool Load(const oxXMLElement& element, ctTag* parent, u32 family);

    static bool IsSameFamily(const ctTag* a, const ctTag* b);
    // True when ancestor is a strict ancestor of tag.
    static bool IsDescendantOf(const ctTag* ancestor, const ctTag* tag);

private:
    friend class ctTagManager;

    oxFixedString m_sName;
    u32 m_uFamily = 0;
    s32 m_iIndex = -1;
    s32 m_iDepth = 0;
    ctTag* m_pParent = nullptr;
    std::vector<ctTag*> m_vChildren;
};

class ctTagManager : public cmBaseManager, public cmManagerInstance<ctTagManager>
{
public:
    static constexpr const char* s_szInstanceName = "ctTagManager";
    static constexpr const char* s_szInstanceModule = "CoreTag";

    ctTagManager();
    ~ctTagManager() override;

    // Deletes every tag, then the base Stop.
    bool Stop() override;
    // The tag names in index order, each registered with the save so that tag
    // pointers of the save resolve to the current tags (null for a name the current
    // tag file lacks).
    bool Serialize(oxStreamIO& stream, cbSave& save) override;

    // Null when none has that name (compared without case).
    ctTag* GetTag(const char* name) const;
    // Null (reported) when the name is taken.
    ctTag* DeclareTag(const char* name);
    u32 GetTagCount() const { return (u32)m_vTags.size(); }
    ctTag* GetTagByIndex(u32 index) const { return index < m_vTags.size() ? m_vTags[index] : nullptr; }

    // Null (without a report) until the game manager creates the tag manager.
    static ctTagManager* s_GetInstance() { return s_FindInstance(); }

private:
    struct NameMap;

    void DeleteTags();

    NameMap* m_pNames;
    std::vector<ctTag*> m_vTags;
};
