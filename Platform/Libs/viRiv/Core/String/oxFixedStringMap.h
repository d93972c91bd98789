#pragma once
// Map keyed by interned names, ordered by the names' text. operator[] inserts a
// default value for a new name.
#include <map>

#include "oxFixedString.h"

template <class Value>
class oxFixedStringMap : public std::map<oxFixedString, Value>
{
public:
    using std::map<oxFixedString, Value>::operator[];
    Value& operator[](const char* name) { return (*this)[oxFixedString(name)]; }
};
