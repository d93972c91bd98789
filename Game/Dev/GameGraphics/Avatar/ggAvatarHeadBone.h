#pragma once
// The editable bones of an avatar head: each slider of the head's reference file is a
// constraint that moves, turns or scales one bone along an axis mode; a bone holds its
// constraints in order and tells a listener of every change.
#include <functional>

#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "sgNode.h"

class oxStreamIO;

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
    void SetChangeCallback(const std::function<void()>& callback) { m_OnChange = callback; }

    ggEAvatarBoneConstraintKind GetKind() const { return m_eKind; }
    s32 GetAxisMode() const { return m_iAxisMode; }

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
    std::function<void(const char*)> m_EditorControl;
    std::function<void()> m_OnChange;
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
    // An index out of range: "Wrong index!" and 0 (get) or nothing (set).
    f32 GetConstraintValue(u32 _idx) const;
    void SetConstraintValue(u32 _idx, f32 value);
    void SetListener(const std::function<void(const oxString&)>& listener) { m_Listener = listener; }
    const oxString& GetName() const { return m_Name; }

    // The count, then one value per constraint. On reading a count other than the present
    // one is "Corruption!": nothing more is read and the answer is false.
    bool Serialize(oxStreamIO& stream);

private:
    oxString m_Name;
    oxVector<ggAvatarHeadBoneConstraint*> m_vpConstraints;
    sgNodePtr m_pHeadNode;
    std::function<void(const oxString&)> m_Listener;
};
