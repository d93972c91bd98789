#pragma once
// The editor display component of an editable entity: it owns the editor display object that
// draws the element (made by the editor object collection, handed back to it), keeps it at the
// entity's editor position and shows or hides it with the component. Named for DisplayBase, it
// stands with the editor objects it owns and is owned by.
#include "ceComponent.h"
#include "dtHighlightState.h"
#include "dtRoadPieceOwner.h"

class ceEntity;
class deObjectBase;
struct mmTransform;
class sltCoEditableData;
struct deObjectPickInfo;
struct mmAABB;

class dbCoEditorDisplay : public ceComponent, public dtRoadPieceOwner
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 13, // DBCOEDITORDISPLAY
        // The highlight message: a switch byte, then the address of the highlight state.
        E_MESSAGE_HIGHLIGHT = 9,
    };
    // The version of the saved chunk (the shown flag as one byte).
    static constexpr u16 k_ChunkVersion = 0;

    dbCoEditorDisplay();
    ~dbCoEditorDisplay() override;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The display object handed back to its collection.
    bool OnDestroy() override;
    // The base, then shown with the entity.
    void OnEnable(bool enable) override;
    // A highlight message (code 0) switches the object's highlight on with the state's colour
    // and opacity, or clears it.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // One chunk holding the shown flag as a byte.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // A new display object, then the shown flag flipped back: after one call both the flag and
    // the new object stand at the opposite of the flag before it.
    virtual void Refresh(s32 argument);

    // A new display object for the entity (the old one handed back first): owned by this
    // component, placed and shown with the opposite of the current shown flag.
    virtual void CreateDisplayObject();
    // The display object moved to the world matrix of the entity's editor position.
    virtual void UpdateTransform();
    // The simulation's editor-node entry, called when an element's editor position is
    // validated: the element's editor display moves its object (the component reads the
    // position itself, so an object inside a container takes its place in the container).
    // Nothing for an entity without the component.
    static void s_LinkNodeTransform(ceEntity* element, const mmTransform& transform);
    virtual void SetShown(bool shown);
    bool IsShown() const { return m_bShown; }
    deObjectBase* GetDisplayObject() const { return m_pDisplayObject; }
    // The box of the object's graphic node (its root, else its model); false without one.
    virtual bool GetBoundingBox(mmAABB& out) const;
    // The object's selection record; false without an object or a valid record.
    virtual bool GetSelectionInfo(deObjectPickInfo& out) const;
    const dtHighlightState& GetHighlight() const { return m_Highlight; }
    // The piece of the object when it is a road piece that was laid; null otherwise.
    dtRoadMeshInstance* GetRoadPiece() const override;

    // Told by the editor display manager when the entity's editable data arrives or leaves; the
    // derived displays that show the data's elements answer them.
    virtual void OnEditableDataAdded(sltCoEditableData* data);
    virtual void OnEditableDataRemoved(sltCoEditableData* data);

protected:
    // The display object handed back to its collection.
    void DestroyDisplayObject();
    // For displays that make their object themselves: the object now held (the held one must have
    // been destroyed first).
    void AdoptDisplayObject(deObjectBase* object) { m_pDisplayObject = object; }

private:
    deObjectBase* m_pDisplayObject = nullptr;
    bool m_bShown = false;
    dtHighlightState m_Highlight;
};
