#pragma once
// The field forms the surface records share in their save chunks: booleans as
// one byte, points as their coordinates, point lists as a 32-bit count bounded
// by the bytes left in the chunk, then the points.
#include "mmPnt.h"
#include "oxTypes.h"
#include "oxVector.h"

class cbSerializeTag;
class oxStreamIO;

bool ssfSerializeBool(oxStreamIO& stream, bool& value);
bool ssfSerializePoint(oxStreamIO& stream, P3f& point);
// Loading: a count above maxCount or beyond elementBytes times the bytes left in
// the chunk and the stream is refused with an error naming who.
bool ssfSerializeCount(oxStreamIO& stream, cbSerializeTag& tag, u32& count, u32 elementBytes, u32 maxCount,
                       const char* who);
bool ssfSerializePoints(oxStreamIO& stream, cbSerializeTag& tag, oxVector<P3f>& points, u32 maxCount, const char* who);
