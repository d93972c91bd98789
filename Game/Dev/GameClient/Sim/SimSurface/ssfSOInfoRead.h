#pragma once
// Shared steps of the surface-operation records: a record chunk's checks, the
// report of a field cut short, typed reads of optional child values and the
// text form of a 3-D point.
#include "mmPnt.h"
#include "oxTypes.h"

class cbSerializeTag;
class oxXMLElement;

// False, reported, for a damaged chunk or one newer than current.
bool ssfCheckRecordChunk(cbSerializeTag& tag, u16 current, const char* who);
// ok, with a report when it is false.
bool ssfCheckRecordField(bool ok, const char* who);
// A missing child leaves the value; a present one that does not read is reported and gives false.
bool ssfReadRecordValue(const oxXMLElement* node, const char* name, f32& value);
bool ssfReadRecordValue(const oxXMLElement* node, const char* name, bool& value);
// Three numbers separated by blanks or commas, nothing after them.
bool ssfParsePoint(const char* text, P3f& out);
