#pragma once
// The restriction kinds: files of a folder, folders, one text of a list, numbers
// between two bounds, bit-field enumerations. Created by kind name through the
// restriction manager; the file and folder kinds share one listing record per folder
// and patterns (mpFileRestrictionData).
#include <boost/shared_ptr.hpp>
#include <set>
#include <strings.h>

#include "mpBaseRestriction.h"
#include "oxString.h"
#include "oxVector.h"

enum mpERestrictionKind
{
    mpERestrictionKind_FILE = 1,
    mpERestrictionKind_ENUM = 2,
    mpERestrictionKind_LIMIT_F32 = 3,
    mpERestrictionKind_LIMIT_S32 = 4,
    mpERestrictionKind_LIMIT_U32 = 5,
    mpERestrictionKind_ENUM_BIT_FIELD = 6,
    mpERestrictionKind_DIRECTORY = 7,
};

// The names found in one folder for one set of patterns; filled on request.
struct mpFileRestrictionData
{
    oxVString m_vNames;
    bool m_bListed = false;
};
typedef boost::shared_ptr<mpFileRestrictionData> mpFileRestrictionDataPtr;

class mpFileRestriction : public mpRestriction<oxString>
{
public:
    s32 GetKind() const override { return mpERestrictionKind_FILE; }
    const char* GetName() const override { return "File"; }
    bool SerializeXML(oxXMLElement* element, s32 mode) override;
    bool Check(const void* value) override;

    void Set(const oxString& folder, const oxVString& patterns, const mpFileRestrictionDataPtr& data);
    const oxString& GetFolder() const { return m_Folder; }
    const oxVString& GetPatterns() const { return m_vPatterns; }
    const mpFileRestrictionDataPtr& GetData() const { return m_pData; }

private:
    oxString m_Folder;
    oxVString m_vPatterns;
    mpFileRestrictionDataPtr m_pData;
};

class mpDirectoryRestriction : public mpRestriction<oxString>
{
public:
    s32 GetKind() const override { return mpERestrictionKind_DIRECTORY; }
    const char* GetName() const override { return "Directory"; }
    bool SerializeXML(oxXMLElement* element, s32 mode) override;
    bool Check(const void* value) override;

    void Set(const oxString& folder, const mpFileRestrictionDataPtr& data);
    const oxString& GetFolder() const { return m_Folder; }
    const mpFileRestrictionDataPtr& GetData() const { return m_pData; }

private:
    oxString m_Folder;
    mpFileRestrictionDataPtr m_pData;
};

class mpEnumRestriction : public mpRestriction<oxString>
{
public:
    struct NoCaseLess
    {
        bool operator()(const oxString& a, const oxString& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
    };
    typedef std::set<oxString, NoCaseLess> ValueSet;

    s32 GetKind() const override { return mpERestrictionKind_ENUM; }
    const char* GetName() const override { return "Enum"; }
    bool SerializeXML(oxXMLElement* element, s32 mode) override;
    bool AcceptsFreeText(const void*, const void*) const override { return false; }
    bool Check(const void* value) override;

    void Add(const char* text) { m_Values.insert(oxString(text)); }
    void Clear() { m_Values.clear(); }
    const ValueSet& GetValues() const { return m_Values; }
    // The allowed texts in set order joined with '|'.
    oxString GetValsText() const;
    // Replaces the set from a '|' separated text.
    void SetValsText(const char* text);

private:
    ValueSet m_Values;
};

class mpEnumBitFieldRestriction : public mpBaseRestriction
{
public:
    s32 GetFullType() const override { return mpEValueType_ENUM; }
    s32 GetKind() const override { return mpERestrictionKind_ENUM_BIT_FIELD; }
    const char* GetName() const override { return "EnumBitField"; }
    bool Check(const void*) override { return true; }
};

// Min <= value <= Max; Correct clamps (a NaN stays as it is and is refused by Check).
template <class T>
class mpLimitRestriction : public mpRestriction<T>
{
public:
    s32 GetKind() const override;
    const char* GetName() const override;
    bool SerializeXML(oxXMLElement* element, s32 mode) override;
    bool Check(const void* value) override
    {
        const T v = *static_cast<const T*>(value);
        return m_Min <= v && v <= m_Max;
    }
    bool Correct(void* value) override
    {
        T& v = *static_cast<T*>(value);
        if (v < m_Min)
            v = m_Min;
        else if (v > m_Max)
            v = m_Max;
        return true;
    }
    void SetBounds(T min, T max)
    {
        m_Min = min;
        m_Max = max;
    }
    T GetMin() const { return m_Min; }
    T GetMax() const { return m_Max; }

private:
    T m_Min = T();
    T m_Max = T();
};

typedef mpLimitRestriction<f32> mpLimitF32Restriction;
typedef mpLimitRestriction<s32> mpLimitS32Restriction;
typedef mpLimitRestriction<u32> mpLimitU32Restriction;

// Creators registered with the restriction manager (property pool, shared ownership).
template <>
mpRestrictionPtr mpRestriction<oxString>::MakeFileFilter(const oxString& folder, const char* patterns);

mpRestrictionPtr mpCreateFileRestriction();
mpRestrictionPtr mpCreateDirectoryRestriction();
mpRestrictionPtr mpCreateEnumRestriction();
mpRestrictionPtr mpCreateLimitF32Restriction();
mpRestrictionPtr mpCreateLimitS32Restriction();
mpRestrictionPtr mpCreateLimitU32Restriction();
mpRestrictionPtr mpCreateEnumBitFieldRestriction();
