// A road placed in one go: the straight drawing the line tool hands the network.
#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "oxLog.h"
#include "stConnectorPlug.h"
#include "stCoTransportLine.h"
#include "stTransportManager.h"
#include "stTransportSection.h"

namespace
{
// Turns two points into a finished road with one commit. The line gets equal sections from a to b,
// both plugs are set, and the manager's change set is emptied, given this one entity and applied.
// Bad input is refused before the line or the change set is touched.
const char* const kPlacingChannel = "SimTransport";
constexpr f32 kPlacingMinLength = 0.01f;
} // namespace

bool stTransportManager::PlaceStraightLine(ceEntity* entity, const P3f& a, const P3f& b)
{
    auto* line =
        entity ? dynamic_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE)) : nullptr;
    if (!line)
    {
        OX_ERROR(kPlacingChannel, "PlaceStraightLine: the entity is no transport line");
        return false;
    }
    const P2f along(b.x - a.x, b.y - a.y);
    const f32 length = along.Length();
    // The negated test also refuses a length that is not a number, and it keeps the division below
    // away from zero.
    if (!(length > kPlacingMinLength))
    {
        OX_ERROR(kPlacingChannel, "PlaceStraightLine: a road from (%g, %g) to the same point", a.x, a.y);
        return false;
    }
    const P2f direction = along * (1.0f / length);
    const P2f left(-direction.y, direction.x);
    const f32 piece = line->GetDimension().x > kPlacingMinLength ? line->GetDimension().x : 40.0f;
    // Rounds to the nearest count: with pieces of 40, a length of 90 gives 2 sections of 45, while
    // a length of 10 rounds to 0 and is raised to 1.
    const u32 count = std::max(1u, (u32)std::lround(length / piece));
    oxVector<stTransportSection>& full = line->EditSections(true);
    full.clear();
    for (u32 i = 0; i < count; ++i)
    {
        const f32 t = (f32)i / (f32)count;
        stTransportSection section;
        section.SetStart(a + (b - a) * t);
        section.SetDirection(direction);
        section.SetBorder(left);
        section.SetBorderScale(1.0f);
        section.SetType(stETransportSectionType_NONE);
        section.SetLength(length / (f32)count);
        full.push_back(section);
    }
    line->EditSections(false) = full;
    const P3f ends[2] = {a, b};
    for (u32 end = 0; end < 2; ++end)
    {
        stConnectorPlug* plug = line->GetPlug(end);
        plug->SetPosition(ends[end]);
        // Both plugs face out of the road, so at the start the direction and its left side are
        // reversed.
        plug->SetDirection(end == 0 ? -direction : direction);
        plug->SetSide(end == 0 ? -left : left);
    }
    line->BuildLayoutRuns();
    // Drops a preview and any earlier changes first, so the commit applies this line alone.
    ClearChanges(true);
    AddPlacedLine(entity);
    const bool placed = UpdateNetwork(false);
    ClearChanges(false);
    if (!placed)
        OX_ERROR(kPlacingChannel, "PlaceStraightLine: the road from (%g, %g) to (%g, %g) could not be placed", a.x, a.y,
                 b.x, b.y);
    return placed;
}
