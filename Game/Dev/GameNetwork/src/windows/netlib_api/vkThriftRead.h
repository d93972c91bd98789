#pragma once
// Reads shared by the records of one wire shape, whatever their class: the
// emitted read routines call them with the record's own fields and flags.
// Fields arrive in any order; an unknown id or a wire type other than the
// field's is skipped and leaves its field and flag alone; a field read sets its
// flag. Protocol errors pass through to the caller.
#include <array>
#include <cstdint>
#include <string>

#include <thrift/protocol/TProtocol.h>

// Reads one struct; onField(type, id, xfer) reads a field it knows (adding the
// bytes to xfer) and returns true, every other field is skipped.
template <class OnField>
uint32_t vkThriftReadFields(apache::thrift::protocol::TProtocol* iprot, OnField&& onField)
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
        if (!onField(type, id, xfer))
            xfer += iprot->skip(type);
        xfer += iprot->readFieldEnd();
    }
    xfer += iprot->readStructEnd();
    return xfer;
}

// Appends a default element to a list being read. The first element of a list
// without room makes room for a few more, so short lists grow once.
template <class List>
typename List::reference vkThriftAppendDefault(List& list)
{
    if (list.capacity() == 0)
        list.reserve(8);
    return list.emplace_back();
}

// Whether the protocol's decoded-bytes budget grants room for count elements
// of elementBytes each (rzsBoundedCompactProtocol::ChargeListRoom); false for
// any other protocol.
bool vkThriftGrantsListRoom(apache::thrift::protocol::TProtocol* iprot, apache::thrift::protocol::TType elemType,
                            uint32_t count, uint64_t elementBytes);

// Makes room for the count a list's header announced when the budget grants
// it, so a long list is allocated once; otherwise the list grows as its
// elements arrive. Short lists are left to their first element's room.
template <class List>
void vkThriftReserveList(apache::thrift::protocol::TProtocol* iprot, List& list,
                         apache::thrift::protocol::TType elemType, uint32_t count)
{
    if (count > 8 && count > list.capacity() &&
        vkThriftGrantsListRoom(iprot, elemType, count, sizeof(typename List::value_type)))
        list.reserve(count);
}

// An i32 with id 1 and a string with id 2.
uint32_t vkThriftReadI32String(apache::thrift::protocol::TProtocol* iprot, int32_t& first, std::string& second,
                               bool& firstSet, bool& secondSet);

// Five i32 with ids 1 to 5 and a string with id 6, each with its flag.
uint32_t vkThriftReadI32x5String(apache::thrift::protocol::TProtocol* iprot, const std::array<int32_t*, 5>& ints,
                                 std::string& text, const std::array<bool*, 5>& intsSet, bool& textSet);

// One nested record with id 1, read by the nested record's own read.
template <class Nested>
uint32_t vkThriftReadStruct(apache::thrift::protocol::TProtocol* iprot, Nested& nested, bool& nestedSet)
{
    return vkThriftReadFields(iprot, [&](apache::thrift::protocol::TType type, int16_t id, uint32_t& xfer) {
        if (id != 1 || type != apache::thrift::protocol::T_STRUCT)
            return false;
        xfer += nested.read(iprot);
        nestedSet = true;
        return true;
    });
}
