#pragma once
// Reading the simulation's configuration files as parsed documents.
#include <memory>

class oxXML;

// Through the XML bank when there is one (without keeping the document), else
// straight from the file. Null when the file cannot be read or holds no element.
std::shared_ptr<oxXML> sbLoadConfigXML(const char* path);

#include "oxTypes.h"

class oxXMLElement;
class oxFixedString;

// A value at a path below an element: 1 read, 0 absent (value kept), -1 present
// but not of the value's type (value kept). Booleans are 0/1/true/false.
s32 sbReadXMLValue(const oxXMLElement* element, const char* path, u32& value);
s32 sbReadXMLValue(const oxXMLElement* element, const char* path, s32& value);
s32 sbReadXMLValue(const oxXMLElement* element, const char* path, f32& value);
s32 sbReadXMLValue(const oxXMLElement* element, const char* path, bool& value);
s32 sbReadXMLValue(const oxXMLElement* element, const char* path, oxFixedString& value);

// The element at a path below element, made (with its parents) when missing.
oxXMLElement* sbFindOrAddXMLPath(oxXMLElement* element, const char* path);
