#pragma once
// The transport displays: a transport layer drawn into the scene every frame (not into the
// layer target), and its preview while a building is being placed.
#include "dlaLayerDisplayStrategy.h"

class dlaLayerTransportDisplayStrategy : public dlaLayerDisplayStrategy
{
public:
    bool IsKindOf(dlaELayerDisplayStrategy kind) const override
    {
        return kind == dlaELayerDisplayStrategy_Transport || dlaLayerDisplayStrategy::IsKindOf(kind);
    }
    // The frame's drawing; the layer display manager calls it every frame.
    void Render() override { ++m_uFramesDrawn; }
    u32 GetFramesDrawn() const { return m_uFramesDrawn; }

private:
    u32 m_uFramesDrawn = 0;
};

class dlaLayerTransportPreviewDisplayStrategy : public dlaLayerTransportDisplayStrategy
{
public:
    // A preview is of its own kind only: the manager draws it when no transport display answers.
    bool IsKindOf(dlaELayerDisplayStrategy kind) const override
    {
        return kind == dlaELayerDisplayStrategy_TransportPreview || dlaLayerDisplayStrategy::IsKindOf(kind);
    }
};
