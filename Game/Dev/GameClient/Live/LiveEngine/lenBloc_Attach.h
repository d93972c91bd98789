#pragma once
// The ATTACH bloc: hangs an object model of "Data/Gfx/Objects/" on a bone of an actor (or on the
// actor's own node), or, with no object named, clears that bone of what earlier ATTACH blocs
// hung there. Bone nodes and speech balloons are never cleared. A bloc that ran clears its bone
// again when its program stops.
#include "cglTimeDesc.h"
#include "lenBlocDefinition.h"
#include "lenBloc_Action.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "sgNode.h"

class mpIterator;
class mpProperty;

class lenBlocDefinition_Attach : public lenBlocDefinition
{
    MP_DECLARE_PROPERTY_SET(lenBlocDefinition_Attach)

public:
    // The folder the object names are taken below, and the models' extension.
    static constexpr const char* s_szObjectFolder = "Data/Gfx/Objects/";
    static constexpr const char* s_szObjectExtension = ".sgbin";

    lenBlocDefinition_Attach();
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetReference() const { return m_strReference; }
    void SetReference(const char* reference) { m_strReference = reference; }
    const oxString& GetBone() const { return m_strBone; }
    void SetBone(const char* bone) { m_strBone = bone; }
    const oxString& GetObject() const { return m_strObject; }
    void SetObject(const char* object) { m_strObject = object; }

private:
    oxString m_strReference;
    oxString m_strBone;
    oxString m_strObject;
};

class lenBloc_Attach : public lenBloc_Actor
{
public:
    // Clears the bone (when an actor was resolved), then the base step down.
    bool Shutdown() override;
    // The actor resolution only.
    bool OnStart() override;
    // Attaches the named object to the bone, or clears the bone for an empty name; false.
    bool OnExecute(cglTimeDesc time) override;

    // The bone node under the actor's node; the actor's node itself for an empty bone name or,
    // reported, an unknown one; empty without an actor or a display object.
    sgNodePtr FindBoneNode() const;
    // Detaches every child of the bone node that is neither a bone nor a text balloon.
    void DetachObjects() const;
};
