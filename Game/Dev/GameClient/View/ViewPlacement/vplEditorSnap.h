#pragma once
// The building editor's snapping settings: a grid step per axis and an angle step
// (degrees) for turns. Copied as a whole by the editor exchange.
#include "mmPnt.h"
#include "oxTypes.h"

struct vplEditorSnap
{
    bool m_bGridSnap = true;
    f32 m_fStepX = 0.5f;
    f32 m_fStepY = 0.5f;
    f32 m_fStepZ = 0.5f;
    f32 m_fAngleStep = 15.f; // degrees
    bool m_bAngleFlag = true;

    // The nearest multiple of the step, halves away from zero; the value itself for a
    // step of at most the float epsilon.
    static f32 SnapValue(f32 value, f32 step);
    // Each coordinate snapped to its step while grid snapping is on; else unchanged.
    static P3f SnapVector(const vplEditorSnap& snap, const P3f& point);
};
