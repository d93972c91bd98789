#pragma once
// The content of one layout file: its own properties and its entries, each
// made from the template of its class file or copied from a base definition
// and changed (ADD, REMOVE, HERIT records). After loading it also keeps the
// union of the tags, the bounds of the entries and the height of its plug.
#include <string>
#include <vector>

#include "ctTagContainer.h"
#include "mmAABB.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxVector.h"
#include "sltLayoutTypes.h"
#include "strTrackTypes.h"

class oxXMLElement;
class sltLayoutEntry;
class sltLayoutInstance;

class sltLayoutDefinition
{
    STR_DECLARE_PROPERTY_SET(sltLayoutDefinition)
public:
    // One descendant of an element and its path relative to that element.
    struct DescendantInfo
    {
        oxXMLElement* m_pElement;
        std::string m_Path;
    };

    sltLayoutDefinition() = default;
    ~sltLayoutDefinition();
    sltLayoutDefinition(const sltLayoutDefinition&) = delete;
    sltLayoutDefinition& operator=(const sltLayoutDefinition&) = delete;

    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Reading: false when the element holds no "Layout". Writing: one
    // "LayoutEntry" record per entry (ADD or HERIT) and per base entry this
    // definition removed (REMOVE), each stripped of what its reference has.
    virtual bool Serialize(oxXMLElement* element, bool save);
    virtual bool IsType(sltELayoutDefinitionType type) const { return *GetType() == type; }
    virtual const sltELayoutDefinitionType* GetType() const { return &m_eType; }
    virtual sltLayoutDefinition* GetBaseDefinition() const { return m_pBase; }

    // The element itself when it is named "Layout", else the shallowest
    // descendant of that name (first in document order); null when none.
    static oxXMLElement* FindLayoutNode(oxXMLElement* element);
    // The "LayoutEntry" children of the layout whose Type names an entry kind.
    static void CollectEntryElements(oxXMLElement* element, std::vector<oxXMLElement*>& out);
    // Every descendant, depth first in document order, with its relative path.
    static void CollectDescendants(oxXMLElement* element, std::vector<DescendantInfo>& out);
    // Removes from written what the reference element holds unchanged; ID,
    // Type, PrototypeFile and a few kind keys always stay.
    static void StripUnchanged(oxXMLElement* reference, oxXMLElement* written);

    const oxVector<sltLayoutEntry*>& GetEntries() const { return m_vpEntries; }
    sltLayoutEntry* FindEntry(const oxString& id) const;
    void AddEntry(sltLayoutEntry* entry);
    void RemoveEntry(sltLayoutEntry* entry);
    // Deletes the prepared instance and the entries; base, tags and names stay.
    void Clear();
    // Hands the entries over without deleting them (they lose this definition).
    void TakeEntries(oxVector<sltLayoutEntry*>& out);

    void SetFileName(const char* name);
    const oxString& GetFileName() const { return m_FileName; }
    const oxFixedString& GetName() const { return m_Name; }
    bool FileNameContains(const char* text) const;
    // The base of that path from the layout manager, with a copy of each of its
    // entries (Control ADD); false when there is no such definition.
    bool SetBaseFileName(const oxString& path);
    const oxString& GetBaseFileName() const { return m_BaseFileName; }

    const ctTagContainer& GetAllTags() const { return m_AllTags; }
    const ctTagContainer& GetOwnTags() const { return m_OwnTags; }
    const mmAABB& GetBounds() const { return m_Bounds; }
    f32 GetPlugHeight() const { return m_fPlugHeight; }
    oxString GetTagText() const { return m_TagText; }
    void SetTagText(const oxString& text);
    sltELayoutDefinitionFilterType GetFilterType() const { return m_eFilterType; }
    void SetFilterType(sltELayoutDefinitionFilterType type) { m_eFilterType = type; }
    oxString GetTypeName() const;

    // True when, of the names that read as file-name keys, all (all true) or
    // any (all false) have their suffix in the file name.
    bool MatchKeys(const std::vector<oxString>& names, bool all) const;
    // Runs the "Action" elements of the element's child "LayoutConversion" in
    // order, one converter each; false when there is no such child.
    bool ApplyConversions(oxXMLElement* element);

    // Own tags, then each entry's and each sub-layout's (once each); a
    // sub-layout already on the way is skipped.
    void CollectTags();
    // The entries' used boxes, else their positions; then a new prepared instance.
    void ComputeBounds();
    // The bindings its users clone when it is a sub-layout; null when none.
    sltLayoutInstance* GetPreparedInstance() const { return m_pPreparedInstance; }
    void ComputePlugHeight();
    void ApplyRoadSectionFoundation();

    ctTagContainer m_AllTags;
    oxString m_FileName;
    oxFixedString m_Name;
    oxString m_BaseFileName;
    oxString m_TagText;
    f32 m_fPlugHeight = 0.0f;
    mmAABB m_Bounds;
    sltELayoutDefinitionType m_eType = sltELayoutDefinitionType_BASE;
    sltLayoutDefinition* m_pBase = nullptr;
    ctTagContainer m_OwnTags;
    sltELayoutDefinitionFilterType m_eFilterType = sltELayoutDefinitionFilterType_MAXIMUM;
    oxVector<sltLayoutEntry*> m_vpEntries;
    sltLayoutInstance* m_pPreparedInstance = nullptr;

private:
    void DeletePreparedInstance();
    // One record; read and text are the caller's scratch, kept across records.
    void ReadEntryElement(oxXMLElement* element, sltLayoutEntry& read, oxString& text);
    void WriteRecords(oxXMLElement* layout);
};
