#pragma once
// The landscape editor's water plane: a 1000 x 1000 quad named "WaterDraft" textured with
// "Data/Engine/WaterDraft.dds", drawn through the render-pass selector registered under the same
// name. The landscape edition manager places and moves it over the draft terrain.
#include "sgMesh.h"

class ledWater
{
public:
    // Registers the "WaterDraft" selector with the engine's shader parser, makes the quad, stores
    // it in out and makes it visible. False (out empty, an Error) when there is no engine or the
    // quad cannot be made.
    static bool Create(sgMeshPtr& out);
    // The node reference is cleared.
    static void Release(sgMeshPtr& node);
};
