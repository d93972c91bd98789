/*
 * Supplies the neutral answers a component gives when it overrides none of these position
 * operations: an output is either set to a fixed value or left exactly as the caller had it.
 */
#include "sbCoBasePosition.h"

#include "mmMatrix44.h"

sbCoBasePosition::sbCoBasePosition() = default;
sbCoBasePosition::~sbCoBasePosition() = default;

bool sbCoBasePosition::LocalToWorld(sbPlacementQuery&, const sbPlacementQuery&, s32, s32) { return true; }

void sbCoBasePosition::CopyPosition(P3f& out) const { out = P3f(0.0f, 0.0f, 0.0f); }

void sbCoBasePosition::GetAltitude(f32&, s32& level, void*) const { level = -1; }

void sbCoBasePosition::GetHeightAt(f32&, s32& part, const P3f&) const { part = -1; }

void sbCoBasePosition::GetMatrix(mmMatrix44& out) const { out.SetIdentity(); }

void sbCoBasePosition::SetMatrix(const mmMatrix44&) {}
