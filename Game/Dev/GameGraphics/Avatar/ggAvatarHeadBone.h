#pragma once
// The editable bones of an avatar head: each slider of the head's reference file is a
// constraint that moves, turns or scales one bone along an axis mode; a bone holds its
// constraints in order and tells a listener of every change.
#include <functional>

#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "sgNode.h"

class ggAvatarHeadRef;
class oxStreamIO;
class oxXMLElement;

enum ggEAvatarBoneConstraintKind : s32
{
    ggEAvatarBoneConstraintKind_TRANSLATION = 0,
    ggEAvatarBoneConstraintKind_ROTATION = 1,
    ggEAvatarBoneConstraintKind_SCALE = 2,
};

class ggAvatarHeadBoneConstraint
{
public:
    // Axis modes: 0 X, 1 Y, 2 Z, 3 X and Y from Y, 4 X and Z from Z, 5 Y and Z from Z,
    // 6 X, Y and Z from Z.
    ggAvatarHeadBoneConstraint(ggEAvatarBoneConstraintKind kind, s32 axisMode, const sgNodePtr& bone);

    // The bone gets the difference to the current value along the axis mode.
    void SetValue(f32 value);
    f32 GetValue() const { return m_fValue; }
    // Each limit's text ("%f") goes to the editor control when one is attached.
    void SetMinimum(f32 value);
    void SetMaximum(f32 value);
    f32 GetMinimum() const { return m_fMinimum; }
    f32 GetMaximum() const { return m_fMaximum; }
    void SetEditorControl(const std::function<void(const char*)>& control) { m_EditorControl = control; }

    ggEAvatarBoneConstraintKind GetKind() const { return m_eKind; }
    s32 GetAxisMode() const { return m_iAxisMode; }
    void SetAxisMode(s32 axisMode) { m_iAxisMode = axisMode; }
    const sgNodePtr& GetBone() const { return m_pBone; }
    void SetBone(const sgNodePtr& bone) { m_pBone = bone; }
    const oxString& GetDescription() const { return m_Description; }
    void SetDescription(const oxString& description) { m_Description = description; }
    // The document elements the limits were read from (kept so that they can be written back).
    void SetLimitElements(oxXMLElement* minimum, oxXMLElement* maximum)
    {
        m_pMinElement = minimum;
        m_pMaxElement = maximum;
    }
    oxXMLElement* GetMinElement() const { return m_pMinElement; }
    oxXMLElement* GetMaxElement() const { return m_pMaxElement; }
    // The value a mirrored bone takes: negated for a rotation and for a position along X.
    f32 MirrorValue(f32 value) const;

    // The axis mode applied to a vector (exposed for the table of modes).
    static void Apply(s32 axisMode, f32 delta, P3f& v);

private:
    void SendLimit(f32 value);

    ggEAvatarBoneConstraintKind m_eKind;
    s32 m_iAxisMode;
    sgNodePtr m_pBone;
    f32 m_fValue = 0.f;
    f32 m_fMinimum = 0.f;
    f32 m_fMaximum = 0.f;
    oxString m_Description;
    oxXMLElement* m_pMinElement = nullptr;
    oxXMLElement* m_pMaxElement = nullptr;
    std::function<void(const char*)> m_EditorControl;
};

class ggAvatarHeadBone
{
public:
    ggAvatarHeadBone(const oxString& name, const sgNodePtr& headNode);
    ~ggAvatarHeadBone();
    ggAvatarHeadBone(const ggAvatarHeadBone&) = delete;
    ggAvatarHeadBone& operator=(const ggAvatarHeadBone&) = delete;

    // The bone takes the constraint (made with OX_NEW).
    void AddConstraint(ggAvatarHeadBoneConstraint* constraint);
    u32 GetConstraintCount() const { return (u32)m_vpConstraints.size(); }
    // An index out of range: "Wrong index!" and 0 (get) or nothing (set). Setting also records
    // the bone node's name in the set's changed list and gives the mirror its mirrored value.
    f32 GetConstraintValue(u32 _idx) const;
    void SetConstraintValue(u32 _idx, f32 value);
    void SetListener(const std::function<void(const oxString&)>& listener) { m_Listener = listener; }
    // The display name.
    const oxString& GetName() const { return m_Name; }
    const oxVector<ggAvatarHeadBoneConstraint*>& GetConstraints() const { return m_vpConstraints; }

    // The skeleton node the constraints move (null for a mirror whose node is missing).
    const sgNodePtr& GetBoneNode() const { return m_pBoneNode; }
    void SetBoneNode(const sgNodePtr& node) { m_pBoneNode = node; }
    // The bone's name in the skeleton ("" without a node).
    oxString GetBoneName() const;
    // The set the bone belongs to (not owned).
    void SetRef(ggAvatarHeadRef* ref) { m_pRef = ref; }
    ggAvatarHeadRef* GetRef() const { return m_pRef; }
    // The right-side copy of a left bone (not owned), and the flag of such a copy.
    void SetMirror(ggAvatarHeadBone* mirror) { m_pMirror = mirror; }
    ggAvatarHeadBone* GetMirror() const { return m_pMirror; }
    void SetIsMirror(bool mirror) { m_bIsMirror = mirror; }
    // A right-side entry: a mirror, or a bone whose node name contains "_R_".
    bool IsRightSide() const;

    // The count, then one value per constraint. On reading a count other than the present
    // one is "Corruption!": nothing more is read and the answer is false.
    bool Serialize(oxStreamIO& stream);

private:
    oxString m_Name;
    oxVector<ggAvatarHeadBoneConstraint*> m_vpConstraints;
    sgNodePtr m_pHeadNode;
    sgNodePtr m_pBoneNode;
    ggAvatarHeadRef* m_pRef = nullptr;
    ggAvatarHeadBone* m_pMirror = nullptr;
    bool m_bIsMirror = false;
    std::function<void(const oxString&)> m_Listener;
};
