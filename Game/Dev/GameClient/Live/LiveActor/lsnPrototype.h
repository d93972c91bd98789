#pragma once
// What an actor is made from: the class named by an ".actor" file's "actor/class", its service
// label and its casting set (the free-form keys "casting/<name>", the texts of the "casting"
// element's children), which the prototype database's queries test; the description of the
// display object that draws its actors and whether they can be picked; and its attachment entries.
// The class, the service, the pickable switch and the display description are published in the
// prototype's own property set, through which the database reads an ".actor" file into them.
#include <memory>
#include <string>

#include "clPropertySet.h"
#include "doObjectDesc.h"
#include "lsnEActorClass.h"
#include "lsnPrototypeAttachements.h"
#include "mpPropertySet.h"
#include "oxString.h"

class mpIterator;
class mpProperty;
class mpPropertyTree;
class oxXMLElement;

class lsnPrototype : public lsnPrototypeAttachements, public clPropertySet
{
public:
    // Makes the prototype's property set and registers the base's paths in it.
    explicit lsnPrototype(lsnEActorClass actorClass);
    ~lsnPrototype() override;

    // The base's paths in the prototype's property set, in this order: "actor/class" (read-only),
    // "actor/displayobject/pickable", "casting/service", and the display description's class set
    // under "actor/displayobject" ("resourcefile", "placeholderfile", "defaultcolor").
    virtual void RegisterProperties();
    // The document's values at the property set's paths: a path the file leaves out, or whose
    // text does not read as its type, keeps its value.
    void ReadProperties(const oxXMLElement& document);

    // False in the base; each typed prototype answers for its own class, then asks its base.
    virtual bool IsKindOf(lsnEActorClass actorClass) const;
    // The keys of the typed prototype's class set, bound to this prototype; the base has none
    // (out stays as given) and null.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // The typed keys read from the ".actor" document (its top level holds "static", "pawn" ...):
    // a key the file leaves out, or whose text does not read as its type, keeps its default.
    void ReadKeys(const oxXMLElement& document);

    // The document's "casting" element into the casting set: every child a key
    // "casting/<name>" holding its text ("casting/service" among them, which ReadProperties
    // reads into the service label). Without the element the prototype has no casting set.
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
    // The prototype's own property set (what editors show; the attachments are added to it).
    mpPropertyTree& MakePropertySet() { return *m_pPropertySet; }
    mpPropertyTree* GetPropertySet() const { return m_pPropertySet.get(); }

private:
    // In this order, so that the property set goes before the members it is bound to.
    lsnEActorClass m_eClass;
    doObjectDesc m_oDisplayDesc;
    std::unique_ptr<mpPropertyTree> m_pPropertySet;
    bool m_bPickable = true;
    oxString m_sService = "private";
    std::string m_sKey;
};

// The typed prototypes: each answers IsKindOf for its own class and asks its base otherwise.
// "static/animation/default" (idle animation), "static/animation/move" (walk animation) and
// "static/prefix" (the motion set; empty: the actor takes it from its model's name).
class lsnPrototype_Static : public lsnPrototype
{
    MP_DECLARE_PROPERTY_SET(lsnPrototype_Static)

public:
    lsnPrototype_Static() : lsnPrototype(lsnEActorClass_STATIC) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    oxString m_strDefaultAnimation;
    oxString m_strMoveAnimation;
    oxString m_strPrefix;

protected:
    explicit lsnPrototype_Static(lsnEActorClass actorClass) : lsnPrototype(actorClass) {}
};

class lsnPrototype_WayPoint : public lsnPrototype
{
public:
    lsnPrototype_WayPoint() : lsnPrototype(lsnEActorClass_WAYPOINT) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;
};

// The pawn's display switches: drawn as a quad far away, with a ground shadow, and (vehicles)
// always casting a shadow.
struct lsnPawnDisplaySettings
{
    bool m_bQuad = true;
    bool m_bShadow = true;
    bool m_bForceCastShadow = false;
};

// The static keys, then "pawn/halfwidth", "pawn/halflength", "pawn/velocity",
// "pawn/acceleration" and "pawn/displaysettings/quad", "shadow" and "forcecastshadow". The
// pawn registers "static/animation/move" once more for its own walk animation: the path is
// already bound (same type) to the static move animation, which keeps it, so the pawn's own
// field is never read from a file and stays empty (its reader falls back to "walk").
class lsnPrototype_Pawn : public lsnPrototype_Static
{
    MP_DECLARE_PROPERTY_SET(lsnPrototype_Pawn)

public:
    lsnPrototype_Pawn() : lsnPrototype_Static(lsnEActorClass_PAWN) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    f32 m_fHalfWidth = 0.0f;
    f32 m_fHalfLength = 0.0f;
    f32 m_fVelocity = 0.0f;
    f32 m_fAcceleration = 0.0f;
    oxString m_strWalkAnimation;
    // The three display switches, bound one by one to their keys.
    bool m_bQuadSetting = lsnPawnDisplaySettings().m_bQuad;
    bool m_bShadowSetting = lsnPawnDisplaySettings().m_bShadow;
    bool m_bForceCastShadowSetting = lsnPawnDisplaySettings().m_bForceCastShadow;
    lsnPawnDisplaySettings GetDisplaySettings() const
    {
        return lsnPawnDisplaySettings{m_bQuadSetting, m_bShadowSetting, m_bForceCastShadowSetting};
    }

protected:
    explicit lsnPrototype_Pawn(lsnEActorClass actorClass) : lsnPrototype_Static(actorClass) {}
};

// The pawn keys, then "pawn/DistanceToCabin".
class lsnPrototype_Vehicle : public lsnPrototype_Pawn
{
    MP_DECLARE_PROPERTY_SET(lsnPrototype_Vehicle)

public:
    lsnPrototype_Vehicle() : lsnPrototype_Pawn(lsnEActorClass_VEHICLE) {}
    bool IsKindOf(lsnEActorClass actorClass) const override;
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    f32 m_fDistanceToCabin = 0.0f;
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
