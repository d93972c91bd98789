#pragma once
// The terrain under a placed road: one shape update per section of the line's
// road surface, each levelling the section's outline widened by its terraform
// widths to the section's plane, collected into one update.
#include "ssfPolygon.h"
#include "vplLandscapePlaneUpdate.h"
#include "vplLandscapeUpdates.h"

class stCoTransportLine;

// The update of one road section: the section's plane over its outline, out to
// the outline widened by LevelWidth + CutWidth.
class vplLandscapeRoadShapeUpdate : public vplLandscapePlaneUpdate
{
public:
    explicit vplLandscapeRoadShapeUpdate(const vplTerraformingParams& params);
    ~vplLandscapeRoadShapeUpdate() override;

    // False (nothing kept) when the widened outline has fewer than 3 points or
    // the plane update refuses the section (Build's rules).
    bool SetShape(const ssfPolygon& widened, const P3f& position, const P3f& normal, const ssfPolygon& outline);
    const ssfPolygon& GetWidenedOutline() const { return m_oWidened; }

private:
    ssfPolygon m_oWidened;
};

class vplLandscapeRoadUpdate : public vplLandscapeUpdates
{
public:
    // The parameters are the road's defaults (its prototype's, else the rules').
    explicit vplLandscapeRoadUpdate(const vplTerraformingParams& params);
    // Clears what the owner left: the sub-updates never outlive the road update.
    ~vplLandscapeRoadUpdate() override;

    bool Clear() override { return vplLandscapeUpdates::Clear(); }
    // One sub-update per section with a surface piece whose shape it accepts;
    // a section carrying a prototype with a PLACEMENT section uses that
    // prototype's terraform widths, the others the defaults. True.
    bool Build(stCoTransportLine& line);
};
