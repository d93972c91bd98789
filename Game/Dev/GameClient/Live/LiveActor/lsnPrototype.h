#pragma once
// What an actor is made from: the class named by an ".actor" file's "actor/class", its service
// label and its casting keys ("casting/<name>", the texts of the "casting" element's children),
// which the prototype database's queries test.
#include <map>
#include <memory>
#include <string>

#include "lsnEActorClass.h"
#include "oxString.h"

class oxXMLElement;

class lsnPrototype
{
public:
    explicit lsnPrototype(lsnEActorClass actorClass) : m_eClass(actorClass) {}
    virtual ~lsnPrototype() = default;

    // False in the base; each typed prototype answers for its own class, then asks its base.
    virtual bool IsKindOf(lsnEActorClass actorClass) const;

    // "casting/service" (default "private") and every other child of the document's "casting"
    // element as a key "casting/<name>" (name lower-cased) holding the child's text.
    void ReadCasting(const oxXMLElement& document);
    // The text of a casting key (path compared without case); false when the prototype has none.
    bool GetCastingValue(const std::string& path, std::string& out) const;

    lsnEActorClass GetClass() const { return m_eClass; }
    const oxString& GetService() const { return m_sService; }
    // The database key: the file path without extension, lower-cased, '/' separated.
    const std::string& GetKey() const { return m_sKey; }
    void SetKey(const std::string& key) { m_sKey = key; }

private:
    lsnEActorClass m_eClass;
    oxString m_sService = "private";
    std::map<std::string, std::string> m_mapCasting;
    std::string m_sKey;
};

class lsnPrototype_Static : public lsnPrototype
{
public:
    lsnPrototype_Static() : lsnPrototype(lsnEActorClass_STATIC) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;
};

typedef std::shared_ptr<lsnPrototype> lsnPrototypePtr;
