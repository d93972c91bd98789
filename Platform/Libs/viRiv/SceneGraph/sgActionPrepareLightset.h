#pragma once
// The light-set action: it gathers the lights of a graph once per preparation (their world
// positions and ranges); each mesh then builds its own light list from these entries.
#include "mmPnt.h"
#include "oxVector.h"
#include "sgAction.h"

struct sgLightSetEntry
{
    P3f m_Position;
    f32 m_fRange;
    sgNodePtr m_pLight;
};
typedef oxVector<sgLightSetEntry> sgLightSetEntries;

class sgActionPrepareLightset : public sgAction
{
public:
    explicit sgActionPrepareLightset(u32 classCount) : sgAction(classCount) {}

    // Rebuilds the entries from the listed nodes: lights that are on; a node that is not a
    // light is reported and skipped.
    void Prepare(const oxVector<sgNodePtr>& nodes);
    const sgLightSetEntries& GetEntries() const { return m_vEntries; }

private:
    sgLightSetEntries m_vEntries;
};
