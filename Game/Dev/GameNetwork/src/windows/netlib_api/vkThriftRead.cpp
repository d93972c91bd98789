#include "vkThriftRead.h"

uint32_t vkThriftReadI32String(apache::thrift::protocol::TProtocol* iprot, int32_t& first, std::string& second,
                               bool& firstSet, bool& secondSet)
{
    using namespace apache::thrift::protocol;
    return vkThriftReadFields(iprot, [&](TType type, int16_t id, uint32_t& xfer) {
        if (id == 1 && type == T_I32)
        {
            xfer += iprot->readI32(first);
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
