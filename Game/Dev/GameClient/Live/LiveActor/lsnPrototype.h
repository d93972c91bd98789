#pragma once
// What an actor is made from: the class named by an ".actor" file's "actor/class", its service
// label and its casting set (the free-form keys "casting/<name>", the texts of the "casting"
// element's children), which the prototype database's queries test.
#include <memory>
#include <string>

#include "clPropertySet.h"
#include "lsnEActorClass.h"
#include "oxString.h"

class oxXMLElement;

class lsnPrototype : public clPropertySet
{
public:
    explicit lsnPrototype(lsnEActorClass actorClass) : m_eClass(actorClass) {}
    virtual ~lsnPrototype() = default;

    // False in the base; each typed prototype answers for its own class, then asks its base.
    virtual bool IsKindOf(lsnEActorClass actorClass) const;

    // The document's "casting" element into the casting set: every child a key
    // "casting/<name>" holding its text; "casting/service" (default "private") is also the
    // service label. Without the element the prototype has no casting set.
    void ReadCasting(const oxXMLElement& document);
    // The text of a casting key (path compared without case); false when the prototype has
    // none or its value does not read as text.
    bool GetCastingValue(const std::string& path, std::string& out) const;

    lsnEActorClass GetClass() const { return m_eClass; }
    const oxString& GetService() const { return m_sService; }
    // The database key: the file path without extension, lower-cased, '/' separated.
    const std::string& GetKey() const { return m_sKey; }
    void SetKey(const std::string& key) { m_sKey = key; }

private:
    lsnEActorClass m_eClass;
    oxString m_sService = "private";
    std::string m_sKey;
};

class lsnPrototype_Static : public lsnPrototype
{
public:
    lsnPrototype_Static() : lsnPrototype(lsnEActorClass_STATIC) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;
};

typedef std::shared_ptr<lsnPrototype> lsnPrototypePtr;
