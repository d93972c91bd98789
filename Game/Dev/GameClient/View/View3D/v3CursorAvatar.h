#pragma once
// The cursor of the avatar view: its clicks become CursorAvatar view commands, and while a
// focused scene node is set its state is switched off (with every node below it) on each
// frame and on each activation. The node and the two-entry reference list are set by the
// avatar view's code; the cursor sizes the list when it starts and lets both go when it stops.
#include <memory>

#include "oxVector.h"
#include "sgNode.h"
#include "v3Cursor.h"

class v3CursorAvatar : public v3Cursor
{
public:
    v3CursorAvatar();
    ~v3CursorAvatar() override;

    bool Init() override;
    bool Exit() override;
    // The reference list becomes two empty entries.
    bool Ignite() override;
    // The focused node let go, the reference list emptied.
    bool Stop() override;
    void Update(const cglTimeDesc& time) override;
    void Activate(bool active) override;
    bool OnCursorArrow(const camEvent& event) override; // false: the cursor camera moves
    void OnCursorSuppr(const camEvent& event) override;
    void OnMouseMove(const camEvent& event) override;
    void OnMouseDownLeft(const camEvent& event) override;
    void OnMouseUpLeft(const camEvent& event) override;
    void OnMouseDownRight(const camEvent& event) override;

    void SetFocusedNode(const sgNodePtr& node) { m_pFocusedNode = node; }
    const sgNodePtr& GetFocusedNode() const { return m_pFocusedNode; }
    oxVector<std::shared_ptr<void>>& GetReferences() { return m_vReferences; }

private:
    void SwitchFocusedNodeOff();

    sgNodePtr m_pFocusedNode;
    oxVector<std::shared_ptr<void>> m_vReferences;
};
