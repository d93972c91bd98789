#pragma once
// The editor display of an actor entry (ELCODISPLAYACTOR): the editor object of the entry, with
// the live actor of the entity's editable actor placed where the object is and, while the actor
// has a scene node, carried by the object. Its box is the actor's when the actor gives one.
#include "dbCoEditorDisplay.h"
#include "mmAABB.h"
#include "mmTransform.h"

class elCoEditableActor;
class lsnActor;

class elCoDisplayActor : public dbCoEditorDisplay
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 33, // ELCODISPLAYACTOR
    };

    elCoDisplayActor();
    ~elCoDisplayActor() override;

    // The base, then the actor attached (true) or let go (false).
    void OnEnable(bool enable) override;
    // The base placement; the object's transform becomes the actor transform, and an actor not
    // carried by the object is placed there and refreshed.
    void UpdateTransform() override;
    // For an actor entity only: the base answer while the actor has no scene node; else the box
    // in the carrying object's world transform (or the actor's own while not carried), scaled by
    // 1.005 on each axis.
    bool GetSelectionInfo(deObjectPickInfo& out) const override;

    // A null component is the assertion "[elCoDisplayActor] NULL pointer!"; an actor that gives
    // its box is attached, otherwise the box is the display object's.
    void RefreshActor(elCoEditableActor* instigator);
    // The actor's scene nodes take the state; with a display object and a node, the node is
    // carried (on) or let go (off) by the object at the identity, the actor placed at the actor
    // transform and the object refreshed. Nothing without an actor.
    void SetActorAttached(lsnActor* actor, bool on);

    bool IsActorAttached() const { return m_bAttached; }
    const mmAABB& GetActorBox() const { return m_Box; }
    const mmTransform& GetActorTransform() const { return m_ActorTransform; }

private:
    // The entity's editable actor, or null.
    elCoEditableActor* GetEditableActor() const;

    mmAABB m_Box;
    mmTransform m_ActorTransform;
    bool m_bAttached = false;
};
