#pragma once
#include "msSoundWave.h"

// A sample from the element's data in memory, with pan.
class msSoundWave2D : public msSoundWave
{
public:
    s32 GetPan() override;
    void SetPan(s32 pan) override;
};
