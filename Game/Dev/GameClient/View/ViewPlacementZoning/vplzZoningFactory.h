#pragma once
// The zoning factory the zoning manager owns, with its life cycle, and the
// maker of the elements of a project.
#include "oxTypes.h"

class vplzProjectElement;

class vplzZoningFactory
{
public:
    vplzZoningFactory() = default;
    virtual ~vplzZoningFactory() = default;
    virtual bool Init() { return true; }
    virtual bool Shutdown() { return true; }
    virtual bool Ignite() { return true; }
    virtual bool Stop() { return true; }
    // A new project element of that kind (building 3, road 4, surface 5, route
    // 17), owned by the caller; null for any other kind.
    virtual vplzProjectElement* CreateProjectElement(s32 kind);
};
