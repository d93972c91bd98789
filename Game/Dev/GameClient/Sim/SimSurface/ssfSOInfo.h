#pragma once
// Base of the parameter records of surface operations, made and destroyed by
// the surface manager by kind.
#include "ssfSurfaceTypes.h"

class ssfSOInfo
{
public:
    ssfSOInfo() = default;
    virtual ~ssfSOInfo() = default;
    ssfSOInfo(const ssfSOInfo&) = delete;
    ssfSOInfo& operator=(const ssfSOInfo&) = delete;

    virtual ssfESOInfoType GetType() const = 0;
};
