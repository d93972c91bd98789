// Junction ground geometry: corners, curved corners, kerb tangents, cuts and
// outlines. Bodies are being filled in; they only keep the
// component linkable meanwhile.
#include "stCoTransportJunction.h"

void stCoTransportJunction::UpdateGeometry() {}
f32 stCoTransportJunction::ComputeCornerTangents(const P2f&, const P2f&, const P2f&, const P2f&, f32& t0, f32& t1, u32)
{
    t0 = t1 = 0.0f;
    return 0.0f;
}
P2f stCoTransportJunction::EvaluateCorner(const P2f& p0, const P2f&, const P2f&, const P2f&, f32) { return p0; }
void stCoTransportJunction::BuildOutlinePoints(oxVector<P2f>& out) const { out.clear(); }
void stCoTransportJunction::BuildKerbOutline(oxVector<P2f>& points, oxVector<u32>& starts, f32) const
{
    points.clear();
    starts.clear();
}
bool stCoTransportJunction::ComputePlugFrame(u32, stJunctionPlugFrame&) const { return false; }
void stCoTransportJunction::ResetLimits() {}
bool stCoTransportJunction::BuildPass() { return true; }
void stCoTransportJunction::ComputeCorners() {}
void stCoTransportJunction::ComputeCurvedCorners() {}
void stCoTransportJunction::ComputeKerbTangents() {}
bool stCoTransportJunction::ComputeCuts() { return false; }
