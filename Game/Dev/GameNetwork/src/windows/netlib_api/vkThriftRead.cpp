#include "vkThriftRead.h"

uint32_t vkThriftReadI32String(apache::thrift::protocol::TProtocol* iprot, int32_t& first, std::string& second,
                               bool& firstSet, bool& secondSet)
{
    using namespace apache::thrift::protocol;
    TInputRecursionTracker tracker(*iprot);
    uint32_t xfer = 0;
    std::string name;
    TType type = T_STOP;
    int16_t id = 0;
    xfer += iprot->readStructBegin(name);
    while (true)
    {
        xfer += iprot->readFieldBegin(name, type, id);
        if (type == T_STOP)
            break;
        if (id == 1 && type == T_I32)
        {
            xfer += iprot->readI32(first);
            firstSet = true;
        }
        else if (id == 2 && type == T_STRING)
        {
            xfer += iprot->readString(second);
            secondSet = true;
        }
        else
        {
            xfer += iprot->skip(type);
        }
        xfer += iprot->readFieldEnd();
    }
    xfer += iprot->readStructEnd();
    return xfer;
}
