#pragma once
// The way one segment of a public-transport line runs, as the live traffic follows it: a record
// that the line's route component fills for a segment (its leg, the path of that index in the
// line's path component) and that its owner keeps and fills again, reset each time.
#include <memory>
#include <string>

#include "oxTypes.h"
#include "oxVector.h"

class stPathVector;
struct stPathNode2;

struct stRouteInfo
{
    // The entries (nodes) of the path found for the segment: positive when a path was found with
    // nodes, 0 without one.
    u32 m_uPathEntries = 0;
    // The segment's path, shared with the line's path component; empty when none was found.
    std::shared_ptr<stPathVector> m_spPath;
    // The name of the vehicle type the path starts with; empty when it is not known.
    std::string m_sVehicle;

    // Back to the record of no path.
    void Reset();
    // A path was found for the segment (it may have gone invalid since).
    bool HasPath() const { return (bool)m_spPath; }
    // A path is held and its line still has it.
    bool IsValid() const;
    // The nodes of a valid path in order, each with its metatrack; empty otherwise.
    const oxVector<stPathNode2>& GetNodes() const;
};
