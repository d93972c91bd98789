#pragma once
// What the main-menu record tests share: records written to and read from a
// memory buffer, structs built field by field, and the golden files of a
// folder of data/ (mnu, tra) checked against the emitted writer and the Python
// peer's encoder.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "netPyPeer.h"
#include "rpcTestSupport.h"
#include "rzsBoundedCompactProtocol.h"
#include "rzsThriftManager.h"

// A compact protocol over a memory buffer, for writing records and hand-made structs.
struct MenuWire
{
    std::shared_ptr<apache::thrift::transport::TMemoryBuffer> m_pBuffer =
        std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    apache::thrift::protocol::TCompactProtocol m_Protocol{m_pBuffer};

    std::string Bytes() const { return m_pBuffer->getBufferAsString(); }
    apache::thrift::protocol::TProtocol* operator->() { return &m_Protocol; }
};

// Every flag of a record's __isset (a struct of bools only) at one value.
template <class R>
bool IssetFlagsAre(const R& r, bool value)
{
    using Isset = decltype(r.__isset);
    static_assert(std::is_trivially_copyable_v<Isset> && alignof(Isset) == 1, "a struct of bools");
    unsigned char bytes[sizeof(Isset)];
    std::memcpy(bytes, &r.__isset, sizeof(Isset));
    for (unsigned char b : bytes)
        if (b != (value ? 1 : 0))
            return false;
    return true;
}

// The field ids and wire types of one struct's top level, in order.
inline std::vector<std::pair<int16_t, apache::thrift::protocol::TType>> TopFields(const std::string& bytes)
{
    MenuWire w;
    w.m_pBuffer->write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    std::vector<std::pair<int16_t, apache::thrift::protocol::TType>> fields;
    std::string name;
    w->readStructBegin(name);
    while (true)
    {
        apache::thrift::protocol::TType type = apache::thrift::protocol::T_STOP;
        int16_t id = 0;
        w->readFieldBegin(name, type, id);
        if (type == apache::thrift::protocol::T_STOP)
            break;
        fields.emplace_back(id, type);
        w->skip(type);
        w->readFieldEnd();
    }
    return fields;
}

template <class R>
std::string WriteRecord(const R& r, uint32_t* count = nullptr)
{
    MenuWire w;
    const uint32_t n = r.write(&w.m_Protocol);
    if (count)
        *count = n;
    return w.Bytes();
}

// Reads through the protocol a connection reads with, into the record given.
template <class R>
void ReadInto(R& r, const std::string& bytes)
{
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    buffer->resetBuffer(reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())),
                        static_cast<uint32_t>(bytes.size()));
    rzsBoundedCompactProtocol p(buffer, rzsThriftManager::E_MAX_STRING_BYTES,
                                rzsThriftManager::E_MAX_CONTAINER_ELEMENTS);
    p.SetDecodedLimit(rzsThriftManager::E_MAX_DECODED_BYTES);
    r.read(&p);
}

template <class R>
R ReadRecord(const std::string& bytes)
{
    R r;
    ReadInto(r, bytes);
    return r;
}

// Builds one struct field by field.
struct StructBytes
{
    MenuWire w;
    StructBytes() { w->writeStructBegin("s"); }
    StructBytes& I32(int16_t id, int32_t v)
    {
        w->writeFieldBegin("f", apache::thrift::protocol::T_I32, id);
        w->writeI32(v);
        w->writeFieldEnd();
        return *this;
    }
    StructBytes& Double(int16_t id, double v)
    {
        w->writeFieldBegin("f", apache::thrift::protocol::T_DOUBLE, id);
        w->writeDouble(v);
        w->writeFieldEnd();
        return *this;
    }
    StructBytes& Str(int16_t id, const std::string& v)
    {
        w->writeFieldBegin("f", apache::thrift::protocol::T_STRING, id);
        w->writeString(v);
        w->writeFieldEnd();
        return *this;
    }
    StructBytes& Raw(int16_t id, apache::thrift::protocol::TType type, const std::string& structBytes)
    {
        w->writeFieldBegin("f", type, id);
        w.m_pBuffer->write(reinterpret_cast<const uint8_t*>(structBytes.data()),
                           static_cast<uint32_t>(structBytes.size()));
        w->writeFieldEnd();
        return *this;
    }
    // A list field whose elements are given as their bytes, with the element type the header names.
    StructBytes& List(int16_t id, apache::thrift::protocol::TType elem, const std::vector<std::string>& elems)
    {
        w->writeFieldBegin("f", apache::thrift::protocol::T_LIST, id);
        w->writeListBegin(elem, static_cast<uint32_t>(elems.size()));
        for (const auto& e : elems)
            w.m_pBuffer->write(reinterpret_cast<const uint8_t*>(e.data()), static_cast<uint32_t>(e.size()));
        w->writeListEnd();
        w->writeFieldEnd();
        return *this;
    }
    // A list field of i32 values.
    StructBytes& I32List(int16_t id, const std::vector<int32_t>& values)
    {
        w->writeFieldBegin("f", apache::thrift::protocol::T_LIST, id);
        w->writeListBegin(apache::thrift::protocol::T_I32, static_cast<uint32_t>(values.size()));
        for (int32_t v : values)
            w->writeI32(v);
        w->writeListEnd();
        w->writeFieldEnd();
        return *this;
    }
    std::string Done()
    {
        w->writeFieldStop();
        w->writeStructEnd();
        return w.Bytes();
    }
};

// One record kind, at a value: written, read back into a fresh record, compared.
struct MenuRoundTrip
{
    const char* name;
    std::function<void()> check;
};
inline void PrintTo(const MenuRoundTrip& r, std::ostream* os) { *os << r.name; }

// allSet(record) tells whether every flag of a record read back is set.
template <class R, class AllSet>
MenuRoundTrip MenuTrip(const char* name, R value, AllSet allSet)
{
    return {name, [value, allSet] {
                const std::string bytes = WriteRecord(value);
                const R back = ReadRecord<R>(bytes);
                EXPECT_EQ(value, back);
                EXPECT_TRUE(allSet(back)) << "every flag of a record read back";
                EXPECT_EQ(bytes, WriteRecord(back)) << "the same bytes again";
            }};
}

// ---- golden files ----

struct MenuGolden
{
    const char* file;
    std::function<std::string()> write;
};

inline std::string MenuGoldenPath(const char* file, const char* folder = "mnu")
{
    std::string path = TF_TEST_DATA_DIR "/";
    path += folder;
    path += "/";
    path += file;
    return path;
}

// The hex line of a golden file.
inline std::string MenuGoldenHex(const char* file, const char* folder = "mnu")
{
    std::ifstream in(MenuGoldenPath(file, folder));
    std::string line, hex;
    while (std::getline(in, line))
        if (line.rfind("hex ", 0) == 0)
            hex += line.substr(4);
    return hex;
}

template <class R>
std::function<std::string()> Writes(R r)
{
    return [r] { return WriteRecord(r); };
}

inline void ExpectEmittedWriterMatches(const std::vector<MenuGolden>& goldens, const char* folder = "mnu")
{
    for (const MenuGolden& g : goldens)
    {
        const std::string expected = MenuGoldenHex(g.file, folder);
        ASSERT_FALSE(expected.empty()) << g.file;
        EXPECT_EQ(expected, Hex(g.write())) << g.file;
    }
}

inline void ExpectPythonPeerMatches(const std::vector<MenuGolden>& goldens, const char* folder = "mnu")
{
    std::vector<std::string> files;
    for (const MenuGolden& g : goldens)
        files.push_back(MenuGoldenPath(g.file, folder));
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(netPyPeer::Encode(files, lines, error)) << error;
    ASSERT_EQ(files.size(), lines.size());
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(std::string(goldens[i].file) + " " + MenuGoldenHex(goldens[i].file, folder), lines[i]);
}
