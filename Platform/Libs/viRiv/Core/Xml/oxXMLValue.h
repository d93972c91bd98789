#pragma once
// Typed reads of an element's text, or of a descendant's found by a path of names
// ("a/b", names compared without case over their whole length; an empty or null path
// reads the element itself). Each reader answers false and leaves its target as it
// was when the element is missing or its text holds no value of the type.
//
// Numbers may follow blanks. Integers are an optional minus sign and decimal digits,
// kept as a signed 32-bit number (so "-1" read into a u32 gives 0xFFFFFFFF); floats
// add an optional fraction and an exponent after a lower-case 'e'; a boolean is an
// integer, true when it is not 0 modulo 256 (the words true and false are no numbers).
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"

class oxXMLElement;

// The element at the path below element (the element itself for an empty path).
const oxXMLElement* oxXMLFindValueElement(const oxXMLElement* element, const char* path);

bool oxXMLReadValue(const oxXMLElement* element, const char* path, f32& value);
bool oxXMLReadValue(const oxXMLElement* element, const char* path, u32& value);
bool oxXMLReadValue(const oxXMLElement* element, const char* path, s32& value);
bool oxXMLReadValue(const oxXMLElement* element, const char* path, bool& value);
// The text without its leading and trailing blanks; an element without text reads as
// the empty text.
bool oxXMLReadValue(const oxXMLElement* element, const char* path, oxString& value);
bool oxXMLReadValue(const oxXMLElement* element, const char* path, oxFixedString& value);
// Red, green and blue, each of the first two followed by one separator character,
// then, after a comma, the alpha (255 without one); each number modulo 256. An empty
// text, or one that stops early, reads nothing.
bool oxXMLReadColor(const oxXMLElement* element, const char* path, u8 (&rgba)[4]);

// The number parsers behind the readers, on a text from its start.
bool oxParseXMLInteger(const char* text, s32& value);
bool oxParseXMLFloat(const char* text, f32& value);
