#pragma once
// What an actor is made from: the class named by an ".actor" file's "actor/class", its service
// label and its casting set (the free-form keys "casting/<name>", the texts of the "casting"
// element's children), which the prototype database's queries test; the description of the
// display object that draws its actors and whether they can be picked; and its attachment entries.
#include <memory>
#include <string>

#include "clPropertySet.h"
#include "doObjectDesc.h"
#include "lsnEActorClass.h"
#include "lsnPrototypeAttachements.h"
#include "oxString.h"

class mpPropertyTree;
class oxXMLElement;

class lsnPrototype : public lsnPrototypeAttachements, public clPropertySet
{
public:
    explicit lsnPrototype(lsnEActorClass actorClass) : m_eClass(actorClass) {}
    ~lsnPrototype() override;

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
    // What "actor/displayobject" describes: the model an actor's display object shows.
    doObjectDesc& GetDisplayDesc() { return m_oDisplayDesc; }
    const doObjectDesc& GetDisplayDesc() const { return m_oDisplayDesc; }
    // "actor/displayobject/pickable": whether picking an actor's display yields the actor.
    bool IsPickable() const { return m_bPickable; }
    void SetPickable(bool pickable) { m_bPickable = pickable; }
    // The prototype's own property set (what editors show), made on first request.
    mpPropertyTree& MakePropertySet();
    // Null until MakePropertySet.
    mpPropertyTree* GetPropertySet() const { return m_pPropertySet.get(); }

private:
    lsnEActorClass m_eClass;
    oxString m_sService = "private";
    std::string m_sKey;
    doObjectDesc m_oDisplayDesc;
    bool m_bPickable = true;
    std::unique_ptr<mpPropertyTree> m_pPropertySet;
};

// The typed prototypes: each answers IsKindOf for its own class and asks its base otherwise.
class lsnPrototype_Static : public lsnPrototype
{
public:
    lsnPrototype_Static() : lsnPrototype(lsnEActorClass_STATIC) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;

protected:
    explicit lsnPrototype_Static(lsnEActorClass actorClass) : lsnPrototype(actorClass) {}
};

class lsnPrototype_WayPoint : public lsnPrototype
{
public:
    lsnPrototype_WayPoint() : lsnPrototype(lsnEActorClass_WAYPOINT) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;
};

class lsnPrototype_Pawn : public lsnPrototype_Static
{
public:
    lsnPrototype_Pawn() : lsnPrototype_Static(lsnEActorClass_PAWN) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;

protected:
    explicit lsnPrototype_Pawn(lsnEActorClass actorClass) : lsnPrototype_Static(actorClass) {}
};

class lsnPrototype_Vehicle : public lsnPrototype_Pawn
{
public:
    lsnPrototype_Vehicle() : lsnPrototype_Pawn(lsnEActorClass_VEHICLE) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;
};

class lsnPrototype_Pedestrian : public lsnPrototype_Pawn
{
public:
    lsnPrototype_Pedestrian() : lsnPrototype_Pawn(lsnEActorClass_PEDESTRIAN) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;

protected:
    explicit lsnPrototype_Pedestrian(lsnEActorClass actorClass) : lsnPrototype_Pawn(actorClass) {}
};

class lsnPrototype_Avatar : public lsnPrototype_Pedestrian
{
public:
    lsnPrototype_Avatar() : lsnPrototype_Pedestrian(lsnEActorClass_AVATAR) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;
};

class lsnPrototype_Saynete : public lsnPrototype_Static
{
public:
    lsnPrototype_Saynete() : lsnPrototype_Static(lsnEActorClass_SAYNETE) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;
};

class lsnPrototype_Emitter : public lsnPrototype
{
public:
    lsnPrototype_Emitter() : lsnPrototype(lsnEActorClass_EMITTER) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;

protected:
    explicit lsnPrototype_Emitter(lsnEActorClass actorClass) : lsnPrototype(actorClass) {}
};

class lsnPrototype_ParticleEmitter : public lsnPrototype_Emitter
{
public:
    lsnPrototype_ParticleEmitter() : lsnPrototype_Emitter(lsnEActorClass_PARTICLEEMITTER) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;
};

class lsnPrototype_SoundEmitter : public lsnPrototype_Emitter
{
public:
    lsnPrototype_SoundEmitter() : lsnPrototype_Emitter(lsnEActorClass_SOUNDEMITTER) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;
};

typedef std::shared_ptr<lsnPrototype> lsnPrototypePtr;
