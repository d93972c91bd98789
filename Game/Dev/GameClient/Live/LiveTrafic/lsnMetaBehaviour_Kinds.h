#pragma once
// Small vector and draw helpers the pedestrian, skier, groomer and cabin behaviours share.
#include <cmath>

#include "lmdLiveRandom.h"
#include "lsnMetaLane.h"
#include "mmPnt.h"
#include "oxTypes.h"
#include "smtMetaLane.h"

class lsnMetaBehaviour;
class lsnActorStatic;

namespace lsnKinds
{
// The pawn step of the kinds' Init: from a pawn prototype, the speed is half its positive
// "pawn/velocity", the acceleration its positive "pawn/acceleration", the half length the larger
// of "pawn/halflength" and "pawn/halfwidth" when they sum above 0. False for an actor that is no
// pawn (nothing changed).
bool InitPawn(lsnMetaBehaviour& behaviour);
// The actor as a static actor when it is a pawn; null otherwise.
lsnActorStatic* PawnActor(const lsnMetaBehaviour& behaviour);
// The actor's motion of that name played from 0 at speed 1, looping or not, unless it has none
// of that name or plays it already. True when it was started.
bool PlayNamedMotion(lsnActorStatic& actor, const char* name, bool looping);

// The width a lane without one is taken to have when offsets are drawn.
constexpr f32 kDefaultLaneWidth = 2.5f;

inline f32 Dot(const P3f& a, const P3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline P3f Normalised(const P3f& v)
{
    const f32 length = std::sqrt(Dot(v, v));
    return length > 0.0f ? P3f(v.x / length, v.y / length, v.z / length) : v;
}

// The unit vector to the right of a direction in the ground plane.
inline P3f Side(const P3f& direction) { return Normalised(P3f(direction.y, -direction.x, 0.0f)); }

// The metatrack lane's width as it stands (0 when it has none).
inline f32 RawLaneWidth(const lsnMetaLane* lane)
{
    const smtMetaLane* metaLane = lane ? lane->GetMetaLane() : nullptr;
    return metaLane ? metaLane->GetWidth() : 0.0f;
}

// The width, 2.5 when the lane gives none.
inline f32 LaneWidth(const lsnMetaLane* lane)
{
    const f32 width = RawLaneWidth(lane);
    return width == 0.0f ? kDefaultLaneWidth : width;
}

// A uniform integer in [0, n] of the live generator; 0 without one.
inline u32 LiveInt(u32 n)
{
    return lmdLiveRandom::s_HasInstance() ? lmdLiveRandom::s_GetInstance()->GetGenerator().GetInt(n) : 0u;
}

// A lateral offset drawn across the lane's width (2.5 without one) in hundredths, kept so that
// a mobile of that half length stays inside the lane (on the centre line when it is no narrower
// than the lane).
inline f32 DrawLateralOffset(const lsnMetaLane* lane, f32 halfLength)
{
    const f32 w = LaneWidth(lane);
    const f32 n = (f32)LiveInt(99);
    f32 offset = ((n + 1.0f) / 100.0f - 0.5f) * w;
    // A mobile as wide as the lane or wider has no room on either side: it keeps to the centre
    // line instead of being thrown past the far edge by the second pull.
    if (2.0f * halfLength >= w)
        return 0.0f;
    if (offset + halfLength > w / 2.0f)
        offset = w / 2.0f - halfLength;
    if (offset - halfLength < -w / 2.0f)
        offset = halfLength - w / 2.0f;
    return offset;
}
} // namespace lsnKinds
