/*
 * Reads two wire shapes, an i32 with a string and five i32 with a string, and asks the bounded
 * protocol for list room. Both readers give vkThriftReadFields a callback that consumes a matching
 * field and returns true, or touches nothing and returns false.
 */
#include "vkThriftRead.h"

#include <typeinfo>

#include "rzsBoundedCompactProtocol.h"

bool vkThriftGrantsListRoom(apache::thrift::protocol::TProtocol* iprot, apache::thrift::protocol::TType elemType,
                            uint32_t count, uint64_t elementBytes)
{
    // A type comparison, not a cast through the hierarchy: lists are many.
    if (!iprot || typeid(*iprot) != typeid(rzsBoundedCompactProtocol))
        return false;
    // The exact type match is what makes this static_cast valid; a class derived from
    // rzsBoundedCompactProtocol also gets false.
    return static_cast<rzsBoundedCompactProtocol*>(iprot)->ChargeListRoom(elemType, count, elementBytes);
}

uint32_t vkThriftReadI32String(apache::thrift::protocol::TProtocol* iprot, int32_t& first, std::string& second,
                               bool& firstSet, bool& secondSet)
{
    using namespace apache::thrift::protocol;
    return vkThriftReadFields(iprot, [&](TType type, int16_t id, uint32_t& xfer) {
        if (id == 1 && type == T_I32)
        {
            xfer += iprot->readI32(first);
            // Set after the read, so a read that throws leaves the flag alone.
            firstSet = true;
            return true;
        }
        if (id == 2 && type == T_STRING)
        {
            xfer += iprot->readString(second);
            secondSet = true;
            return true;
        }
        return false;
    });
}

uint32_t vkThriftReadI32x5String(apache::thrift::protocol::TProtocol* iprot, const std::array<int32_t*, 5>& ints,
                                 std::string& text, const std::array<bool*, 5>& intsSet, bool& textSet)
{
    using namespace apache::thrift::protocol;
    return vkThriftReadFields(iprot, [&](TType type, int16_t id, uint32_t& xfer) {
        // The range test guards the indexing below: id 3 fills ints[2], while id 0 never reaches
        // the arrays.
        if (id >= 1 && id <= 5 && type == T_I32)
        {
            xfer += iprot->readI32(*ints[id - 1]);
            *intsSet[id - 1] = true;
            return true;
        }
        if (id == 6 && type == T_STRING)
        {
            xfer += iprot->readString(text);
            textSet = true;
            return true;
        }
        return false;
    });
}
