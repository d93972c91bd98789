#pragma once
// Where a field of an object ends, in bytes from the start of the object's part of class Base:
// the layout tests of the objects thousands of which a frame visits (which fields share the
// cache lines a pass fetches).
#include <cstddef>

template <class Base, class Object, class Field>
std::size_t tfFieldEnd(const Object& object, const Field& field)
{
    const char* start = reinterpret_cast<const char*>(static_cast<const Base*>(&object));
    return (std::size_t)(reinterpret_cast<const char*>(&field) + sizeof(Field) - start);
}
