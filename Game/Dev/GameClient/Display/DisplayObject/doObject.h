#pragma once
// The base display object: the graphic half of something shown in a display scene. It is made
// by the collection of its type from a description and handed back to it, and follows the checked
// life cycle: Setup takes it to STAGE1 (clSimpleton::Init), Start to STAGE2, clSimpleton's
// Shutdown back to STAGE1 and Destroy back to INSTANCE.
#include "clSimpleton.h"
#include "sgNode.h"

class cglTimeDesc;
class doObjectCollection;
class doObjectDesc;
struct mgColor;
struct mmAABB;
struct mmTransform;

class doObject : public clSimpleton
{
public:
    enum : u32
    {
        eFlag_VISIBLE = 1,
    };

    doObject() = default;
    ~doObject() override = default;
    doObject(const doObject&) = delete;
    doObject& operator=(const doObject&) = delete;

    // Stores the description's scene index, then clSimpleton::Init.
    virtual bool Setup(const doObjectDesc& desc);
    virtual void SetTransform(const mmTransform& transform);
    // The identity.
    virtual void GetTransform(mmTransform& out) const;
    // The box from (-0.5, -0.5, -0.5) to (0.5, 0.5, 0.5).
    virtual void GetBoundingBox(mmAABB& out) const;
    virtual void Update(const cglTimeDesc& time);
    virtual bool IsVisible() const { return (m_uFlags & eFlag_VISIBLE) != 0; }
    virtual void SetVisible(bool visible);
    virtual void SetHighlight(bool on, const mgColor* colour);
    virtual bool IsHighlighted() const { return false; }
    virtual void OnLink(doObjectCollection* collection);
    virtual void OnUnlink();
    virtual s32 GetSceneIndex() const { return m_iScene; }
    // A counted copy of the object's node; null for objects without one.
    virtual sgNodePtr GetNodePtr() const { return sgNodePtr(); }
    // The flags word: bit 0 the visibility, the higher bits the derived objects' own.
    u32 GetObjectFlags() const { return m_uFlags; }

    // Undoes the life cycle by state: Shutdown from STAGE2, then Destroy from STAGE1. Inline:
    // every object handed back to its collection passes here.
    static void s_StepDown(clSimpleton& object)
    {
        if (object.GetInternalState() == EState_STAGE2)
            object.Shutdown();
        if (object.GetInternalState() == EState_STAGE1)
            object.Destroy();
    }

    // The display state of a graphic node; a null node is left alone (readers answer false),
    // a node of another class is reported (channel "CORE") and left alone.
    static bool s_IsHighlighted(const sgNodePtr& node);
    static void s_SetHighlight(const sgNodePtr& node, bool on, const mgColor* colour);
    static bool s_IsDeteriorated(const sgNodePtr& node);
    static void s_SetDeteriorated(const sgNodePtr& node, bool on);

protected:
    // Sets or clears the bits of mask in the flags word.
    void SetObjectFlags(u32 mask, bool on) { m_uFlags = on ? (m_uFlags | mask) : (m_uFlags & ~mask); }

private:
    friend class doObjectCollection;

    s32 m_iScene = -1;
    u32 m_uFlags = 0;
    // The neighbours in the holding collection's list, written only by the collection.
    doObject* m_pPrevInCollection = nullptr;
    doObject* m_pNextInCollection = nullptr;
};
