#pragma once
// The kinds of layer display strategy; a strategy answers IsKindOf for its own kind and its
// bases' kinds.
enum dlaELayerDisplayStrategy
{
    dlaELayerDisplayStrategy_Base = 0,
    dlaELayerDisplayStrategy_BuildingHighlight = 1,
    dlaELayerDisplayStrategy_Shape = 2,
    dlaELayerDisplayStrategy_ShapeRenderToTexture = 3,
    dlaELayerDisplayStrategy_Transport = 4,
    dlaELayerDisplayStrategy_TransportPreview = 5,
    dlaELayerDisplayStrategy_Texture = 6,
    dlaELayerDisplayStrategy_COUNT = 7,
};
