#pragma once
// A sub-layout entry places a whole layout definition inside another: a layout
// file shared through the layout manager (FILE) or a private group of entries
// stored inside the entry's own element (GROUP).
#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutEntry.h"

struct sltLayoutPlacement;

SLT_ENUM(sltELayoutEntrySubLayoutType, sltELayoutEntrySubLayoutType_FILE = 0, sltELayoutEntrySubLayoutType_GROUP = 1)

class sltLayoutEntrySubLayout : public sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(sltLayoutEntrySubLayout)
public:
    sltLayoutEntrySubLayout() : sltLayoutEntry(sltELayoutEntryType_SUBLAYOUT) {}
    ~sltLayoutEntrySubLayout() override;
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    // The entry, then a group's entries inside the same element.
    bool Serialize(oxXMLElement* element, bool save) override;
    // A group's included definition is copied through XML.
    bool CopyPropertiesTo(sltLayoutEntry&) override { return false; }

    // The owning definition stays reachable beside the included one.
    using sltLayoutEntry::GetDefinition;
    // The included definition: a FILE is loaded when reload is asked or none is
    // attached (null when it cannot be); a GROUP never loads.
    virtual sltLayoutDefinition* GetDefinition(bool reload);
    // FILE only: a new file, loaded at the next GetDefinition.
    void SetFilename(const oxString& name);
    const oxString& GetFilename() const { return m_Filename; }
    // FILE only: a borrowed definition; the file name is then read from it.
    // (Named apart from SetDefinition, which tells an entry its owner.)
    void SetIncludedDefinition(sltLayoutDefinition* definition);
    // FILE to GROUP: a private copy of the file's entries; GROUP to FILE: the
    // copy is given up (its entries retired to the layout manager).
    void SetSubLayoutType(sltELayoutEntrySubLayoutType type);
    sltELayoutEntrySubLayoutType GetSubLayoutType() const { return m_eSubLayoutType; }
    // Transform from the placement's axes and position; the definition, and
    // its bounds as the box, from the placement.
    bool SetFromSection(const sltLayoutPlacement& placement);
    bool IsEditCopied() const { return m_bEditCopied; }
    void SetEditCopied(bool copied) { m_bEditCopied = copied; }
    sltLayoutCollisionBoxInfo& GetCollisionBoxInfo() { return m_CollisionBox; }
    // The included definition's FilterType; MAXIMUM without one.
    sltELayoutDefinitionFilterType GetFilterType() const { return GetFilterTypeProperty(); }

private:
    oxString GetFilenameProperty() const;
    sltELayoutDefinitionFilterType GetFilterTypeProperty() const;
    void SetFilterTypeProperty(sltELayoutDefinitionFilterType type);
    void DropGroup();

    oxString m_Filename;
    bool m_bEditCopied = false;
    sltLayoutDefinition* m_pIncludedDefinition = nullptr;
    sltLayoutCollisionBoxInfo m_CollisionBox;
    sltELayoutEntrySubLayoutType m_eSubLayoutType = sltELayoutEntrySubLayoutType_FILE;
};
