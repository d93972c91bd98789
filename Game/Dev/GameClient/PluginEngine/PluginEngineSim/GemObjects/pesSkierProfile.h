#pragma once
// A kind of skier: the level it aims at, the fun, fatigue and risk ranges that
// suit it and a debug colour, read from a "SkierProfile" node of a gem
// parameter file; "Name" is read only: it comes from the node's text.
#include <memory>
#include <vector>

#include "mmPnt.h"
#include "mpColor.h"
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "pesESkiLevel.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class oxXMLElement;

class pesSkierProfile
{
public:
    pesSkierProfile();
    virtual ~pesSkierProfile();

    mpIterator& GetIterator(mpIterator& out);
    mpProperty* GetProperty(const char* path);
    static mpPropertySet<pesSkierProfile>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<pesSkierProfile>& set);
    static mpPropertySet<pesSkierProfile>* ms_pPropertySet;

    const oxFixedString& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = oxFixedString(name ? name : ""); }
    s32 GetIndex() const { return m_iIndex; }
    void SetIndex(s32 index) { m_iIndex = index; }
    // Called once the node's properties are read.
    bool PostLoad(const oxXMLElement* node);

    // A stored level outside Green to Revert answers Green.
    pesESkiLevel GetSkierLevel() const;

    oxEnum<pesESkiLevel> m_eSkierLevel = pesESkiLevel_Green;
    P2f m_vFunRange{0.0f, 1000.0f};
    P2f m_vFatigueRange{0.0f, 1000.0f};
    P2f m_vRiskRange{0.0f, 1000.0f};
    mgColor m_DebugColor{128, 128, 0, 255};

private:
    // The read-only "Name" property's two ends: the name, and a setter that keeps it.
    oxFixedString GetNameValue() const { return m_Name; }
    void IgnoreName(oxFixedString) {}

    oxFixedString m_Name;
    s32 m_iIndex = -1;
};

// The profiles of one gem parameter file, in declaration order.
class pesSkierProfileList
{
public:
    // Reads the "SkierProfile" children of root's "SkierProfiles" node (none
    // without it); a name declared twice is reported with the file path and its
    // later node skipped. Profiles read before stay.
    void Read(const oxXMLElement* root, const char* filePath);
    void Clear() { m_vpProfiles.clear(); }

    u32 GetCount() const { return (u32)m_vpProfiles.size(); }
    pesSkierProfile* Get(u32 index) const { return index < m_vpProfiles.size() ? m_vpProfiles[index].get() : nullptr; }
    pesSkierProfile* Find(const oxFixedString& name) const;

private:
    std::vector<std::unique_ptr<pesSkierProfile>> m_vpProfiles;
};
