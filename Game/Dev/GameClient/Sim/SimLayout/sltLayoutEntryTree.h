#pragma once
// Tree and furniture layout entries: the model they show, how likely it is to
// appear, how it varies between buildings, how far it stays visible, and its
// collision box.
#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutEntry.h"

class sltLayoutEntryTree : public sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(sltLayoutEntryTree)
public:
    sltLayoutEntryTree() : sltLayoutEntry(sltELayoutEntryType_TREE) {}
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetResourceFile() const { return m_ResourceFile; }
    void SetResourceFile(const oxString& file)
    {
        if (&file != &m_ResourceFile)
            m_ResourceFile = file;
    }
    f32 GetPresenceProbability() const { return m_fPresenceProbability; }
    void SetPresenceProbability(f32 value) { m_fPresenceProbability = value; }
    f32 GetScaleRandomMin() const { return m_fScaleRandomMin; }
    void SetScaleRandomMin(f32 value) { m_fScaleRandomMin = value; }
    f32 GetScaleRandomMax() const { return m_fScaleRandomMax; }
    void SetScaleRandomMax(f32 value) { m_fScaleRandomMax = value; }
    f32 GetRotationRandomMin() const { return m_fRotationRandomMin; }
    void SetRotationRandomMin(f32 value) { m_fRotationRandomMin = value; }
    f32 GetRotationRandomMax() const { return m_fRotationRandomMax; }
    void SetRotationRandomMax(f32 value) { m_fRotationRandomMax = value; }
    sltLayoutCollisionBoxInfo& GetCollisionBoxInfo() { return m_CollisionBoxInfo; }

private:
    oxString m_ResourceFile;
    f32 m_fPresenceProbability = 1.0f;
    f32 m_fScaleRandomMin = 0.6f;
    f32 m_fScaleRandomMax = 1.4f;
    f32 m_fRotationRandomMin = -90.0f;
    f32 m_fRotationRandomMax = 90.0f;
    sltLayoutCollisionBoxInfo m_CollisionBoxInfo;
};

class sltLayoutEntryFurniture : public sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(sltLayoutEntryFurniture)
public:
    // AlwaysVisible value of a piece that is always shown.
    static constexpr s32 kTrulyAlwaysVisible = -99;

    sltLayoutEntryFurniture() : sltLayoutEntry(sltELayoutEntryType_FURNITURE) {}
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    // Reading: a stored AlwaysVisible is applied again after TrulyAlwaysVisible,
    // whose false would otherwise reset it to 0 on every load.
    bool Serialize(oxXMLElement* element, bool save) override;
    // The same again for a copy.
    bool CopyPropertiesTo(sltLayoutEntry& target) override;

    const oxString& GetResourceFile() const { return m_ResourceFile; }
    // A new model (even the same name) must have its box computed again.
    void SetResourceFile(const oxString& file)
    {
        if (&file != &m_ResourceFile)
            m_ResourceFile = file;
        m_CollisionBoxInfo.Invalidate();
    }
    f32 GetPresenceProbability() const { return m_fPresenceProbability; }
    void SetPresenceProbability(f32 value) { m_fPresenceProbability = value; }
    s32 GetAlwaysVisible() const { return m_iAlwaysVisible; }
    void SetAlwaysVisible(s32 value) { m_iAlwaysVisible = value; }
    bool IsTrulyAlwaysVisible() const { return m_iAlwaysVisible == kTrulyAlwaysVisible; }
    void SetTrulyAlwaysVisible(bool on) { m_iAlwaysVisible = on ? kTrulyAlwaysVisible : 0; }
    sltELayoutEntryVisibilityType GetVisibility() const { return m_eVisibility; }
    void SetVisibility(sltELayoutEntryVisibilityType visibility) { m_eVisibility = visibility; }
    sltLayoutCollisionBoxInfo& GetCollisionBoxInfo() { return m_CollisionBoxInfo; }

private:
    oxString m_ResourceFile;
    f32 m_fPresenceProbability = 1.0f;
    sltLayoutCollisionBoxInfo m_CollisionBoxInfo;
    s32 m_iAlwaysVisible = 0;
    sltELayoutEntryVisibilityType m_eVisibility = sltELayoutEntryVisibilityType_UNDEFINED;
};
