#pragma once
// The zoning factory the zoning manager owns, with its life cycle.
class vplzZoningFactory
{
public:
    vplzZoningFactory() = default;
    virtual ~vplzZoningFactory() = default;
    virtual bool Init() { return true; }
    virtual bool Shutdown() { return true; }
    virtual bool Ignite() { return true; }
    virtual bool Stop() { return true; }
};
