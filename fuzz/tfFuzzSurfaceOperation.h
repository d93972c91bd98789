#pragma once
// The world of the surface-operation harness and its seeds: the surface manager
// the records and operations find, and the plane position pools.
#include "TestSupport/ceTestWorld.h"
#include "ssfCoPlanePosition.h"
#include "ssfSurfaceManager.h"

struct tfFuzzSurfaceWorld
{
    // The manager is not initialised: the readers need its factories only.
    tfFuzzSurfaceWorld() : manager(nullptr)
    {
        ceComponentPool* surfaces =
            world.AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        world.AddPool<ssfCoPlanePosition>("SSFCOPLANEPOSITION", ssfCoPlanePosition::E_COMPONENT_TYPE, 0, surfaces);
    }

    ceTestWorld world;
    ssfSurfaceManager manager;
};

// Selector bytes of the harness's inputs.
enum tfEFuzzSurfaceInput : u8
{
    tfEFuzzSurfaceInput_SECTION_XML = 0,
    tfEFuzzSurfaceInput_SECTION_CHUNK = 1,
    tfEFuzzSurfaceInput_RECORD_CHUNK = 2,
    tfEFuzzSurfaceInput_POSITION_CHUNK = 3,
    tfEFuzzSurfaceInput_COUNT = 4,
};
