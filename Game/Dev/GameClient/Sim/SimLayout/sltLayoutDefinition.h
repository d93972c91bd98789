#pragma once
// The content of one layout file: its own properties, its entries (each made
// from the template of its class file, or removed again), the union of their
// tags and the height of its plugs.
#include "ctTagContainer.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "sltLayoutTypes.h"
#include "strTrackTypes.h"

class oxXMLElement;
class sltLayoutEntry;

class sltLayoutDefinition
{
    STR_DECLARE_PROPERTY_SET(sltLayoutDefinition)
public:
    sltLayoutDefinition() = default;
    ~sltLayoutDefinition();
    sltLayoutDefinition(const sltLayoutDefinition&) = delete;
    sltLayoutDefinition& operator=(const sltLayoutDefinition&) = delete;

    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Loading only (save false): false when the element holds no "Layout".
    virtual bool Serialize(oxXMLElement* element, bool save);

    static oxXMLElement* FindLayoutNode(oxXMLElement* element);

    const oxVector<sltLayoutEntry*>& GetEntries() const { return m_vpEntries; }
    sltLayoutEntry* FindEntry(const oxString& id) const;
    void AddEntry(sltLayoutEntry* entry);
    void RemoveEntry(sltLayoutEntry* entry);
    void Clear();

    void SetFileName(const char* name);
    const oxString& GetFileName() const { return m_FileName; }
    const oxFixedString& GetName() const { return m_Name; }
    const ctTagContainer& GetAllTags() const { return m_AllTags; }
    const ctTagContainer& GetOwnTags() const { return m_OwnTags; }
    f32 GetPlugHeight() const { return m_fPlugHeight; }
    oxString GetTagText() const { return m_TagText; }
    void SetTagText(const oxString& text);

    void CollectTags();
    void ComputePlugHeight();

    ctTagContainer m_AllTags;
    oxString m_FileName;
    oxFixedString m_Name;
    oxString m_BaseFileName;
    oxString m_TagText;
    f32 m_fPlugHeight = 0.0f;
    sltELayoutDefinitionType m_eType = sltELayoutDefinitionType_BASE;
    ctTagContainer m_OwnTags;
    sltELayoutDefinitionFilterType m_eFilterType = sltELayoutDefinitionFilterType_MAXIMUM;
    oxVector<sltLayoutEntry*> m_vpEntries;
};
