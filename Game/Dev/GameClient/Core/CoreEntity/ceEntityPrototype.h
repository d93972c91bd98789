#pragma once
// What one kind of game object is made of: its sections, its pattern and the
// entities made from it.
#include <functional>

#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceEntity;
class ceEntityManager;
class ctTagContainer;
class ceEntityPattern;
class cePrototypeSection;
class oxStreamIO;
class oxXML;
class oxXMLElement;
class mpBaseVariable;
class mpIterator;
class mpPropertyTree;

class ceEntityPrototype
{
public:
    ceEntityPrototype();
    virtual ~ceEntityPrototype();
    ceEntityPrototype(const ceEntityPrototype&) = delete;
    ceEntityPrototype& operator=(const ceEntityPrototype&) = delete;

    // Empties the prototype (sections destroyed and deleted, entity list emptied
    // with a report when it was not).
    void Clear();
    // Builds from a parsed design file; false without an ENTITY section or its pattern.
    bool Create(oxXML* document);
    // Binary form under that name.
    bool Serialize(const char* name, oxStreamIO& stream);
    // A section's variable (by the element name before the first '/' or '\'), else the
    // tags', else an extra property; null when none has the path.
    mpBaseVariable* GetProperty(const char* path);
    // Hands the visitor the tags' iterator, each section's, then the extra
    // properties'; the visitor's last answer.
    bool Visit(const std::function<bool(mpIterator&)>& visitor);
    // Design-file values no section declares; null until one is read or added.
    mpPropertyTree* GetExtraPropertySet() const { return m_pExtraPropertySet; }
    // Made when missing, so that scripts and editors can add values.
    mpPropertyTree* EnsureExtraPropertySet();
    mpBaseVariable* AddExtraProperty(const char* path, const char* value, s32 typeNumber, u32 flags);
    bool RemoveExtraProperty(const char* path);
    void GetEnabledEntities(oxVector<ceEntity*>& out) const;
    u32 CountEnabledEntities() const;

    bool IsGenerated() const;
    void SetGenerated(bool generated);
    // The XML text a generated prototype was built from (saved with the city).
    const oxString& GetSourceText() const { return m_sSourceText; }
    void SetSourceText(const char* text) { m_sSourceText = text ? text : ""; }

    // Takes ownership of the section.
    void AddSection(cePrototypeSection* section);
    // The first section of that kind; else, when asked, the default of the pool of that kind.
    cePrototypeSection* GetSection(s32 kind, bool useDefault) const;
    cePrototypeSection* GetSectionByName(const char* name, bool useDefault) const;
    u32 GetSectionCount() const { return (u32)m_vpSection.size(); }

    ceEntityPattern* GetPattern() const { return m_pPattern; }
    // Null until the prototype is built or read.
    ctTagContainer* GetTagContainer() const { return m_pTagContainer; }
    void SetPattern(ceEntityPattern* pattern) { m_pPattern = pattern; }
    const oxString& GetFilename() const { return m_Filename; }
    void SetFilename(const char* name) { m_Filename = name; }

    void AddEntity(ceEntity* entity);
    void RemoveEntity(ceEntity* entity);
    const oxVector<ceEntity*>& GetEntities() const { return m_vpEntity; }

private:
    bool FindPattern(ceEntityManager* manager);
    // True when a section or the tags declare the path.
    bool IsKnownPath(const char* path);
    void ReadExtraProperties(oxXMLElement* element, const oxString& parentPath);

    oxString m_Filename;
    oxString m_sSourceText;
    oxVector<ceEntity*> m_vpEntity;
    oxVector<cePrototypeSection*> m_vpSection;
    ceEntityPattern* m_pPattern;
    ctTagContainer* m_pTagContainer = nullptr;
    mpPropertyTree* m_pExtraPropertySet = nullptr;
};
