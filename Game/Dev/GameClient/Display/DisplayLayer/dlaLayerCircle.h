#pragma once
// One circle of a shape layer written into the layer target: the shape's value at its centre
// (a share, the shape's value x 0.01), the layer's colour with that share as alpha, the radius,
// the centre and the parameters every circle of the display reads.
#include "mmPnt.h"
#include "mpColor.h"

class dlaLayerCircleRenderer;

// What every circle of one display shares: the value is scaled by m_fValueScale when written.
struct dlaLayerCircleParameters
{
    f32 m_fValueScale = 1.f;
};

struct dlaLayerCircle
{
    f32 m_fValue = 0.f;
    mgColor m_oColor;
    f32 m_fRadius = 0.f;
    P3f m_oCentre{0.f, 0.f, 0.f};
    // The share of the centre's value left at the rim (1: the same over the whole disc).
    f32 m_fRimShare = 1.f;
    const dlaLayerCircleParameters* m_pCircleParameters = nullptr;

    // A new quad of the renderer's current chunk holding the circle: its centre and radius, in
    // red the scaled value and in green the rim share (the circle effects read both), the
    // colour's alpha. Without parameters the assertion "m_pCircleParameters != NULL" (module
    // "DISPLAY"), without a renderer "_pRenderer != NULL"; false then, and false when the
    // renderer gives no quad.
    bool Draw(dlaLayerCircleRenderer* renderer) const;
};

// A share in [0, 1] as a byte; NaN and values outside are clamped first.
u8 dlaShareToByte(f32 share);
