#pragma once
// Shared pieces of the city history tests: a Lua state of their own, reading
// numbers out of Lua tables and property paths, and stored layouts written field
// by field from a table, so that each version of a record can be checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <lauxlib.h>
#include <lua.h>

#include "TestSupport/sbSimTestFixture.h"
#include "cbSave.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxStreamBin.h"
#include "oxString.h"
#include "scGoldenSupport.h"

// A Lua state closed at the end of the scope.
struct scHistoTestLua
{
    scHistoTestLua() : L(luaL_newstate()) {}
    ~scHistoTestLua() { lua_close(L); }
    scHistoTestLua(const scHistoTestLua&) = delete;
    scHistoTestLua& operator=(const scHistoTestLua&) = delete;
    lua_State* L;
};

// The number at a path ("a/b/c") below the table at index; NaN when a step is missing.
inline double scHistoLuaNumber(lua_State* L, int index, const std::string& path)
{
    const int top = lua_gettop(L);
    lua_pushvalue(L, index);
    size_t start = 0;
    double value = std::nan("");
    while (lua_istable(L, -1))
    {
        const size_t slash = path.find('/', start);
        const std::string key = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        lua_getfield(L, -1, key.c_str());
        if (slash == std::string::npos)
        {
            if (lua_isnumber(L, -1))
                value = lua_tonumber(L, -1);
            break;
        }
        start = slash + 1;
    }
    lua_settop(L, top);
    return value;
}

// The value of a property path of an object, as a number; NaN without a value.
template <class T>
double scHistoPropertyNumber(T& object, const char* path)
{
    mpProperty* node = object.GetProperty(path);
    mpBaseVariable* variable = node ? node->GetVariable(&object) : nullptr;
    oxString text;
    if (!variable || !variable->ToString(text))
        return std::nan("");
    return std::strtod(text.c_str(), nullptr);
}

// One stored field of a layout: present in the versions from..to; kinds 'd' f64,
// 'f' f32, 'u' u32, 'r' a reserved 4-byte word, 's' a string, 'L' a named-value
// table (Noise 11.5, Pollution 12.5), 'n' the nested record's own chunk.
struct scHistoLayoutField
{
    unsigned from;
    unsigned to;
    char kind;
    const char* name; // the value's name for the reader; null: not read back
};

// The value every layout gives the field at position i.
inline double scHistoLayoutValue(size_t i) { return 10.0 * (double)(i + 1) + ((i % 2) ? 0.5 : 0.0); }

// Writes the layout of version v inside its own chunk; nested writes the 'n' field.
// Reserved words hold junk unless they must be as the record writes them (0).
inline void scHistoWriteLayout(oxStreamIO& s, unsigned v, const std::vector<scHistoLayoutField>& fields,
                               const std::function<void(oxStreamIO&)>& nested = nullptr, bool zeroReserved = false)
{
    cbSerializeTag tag(s, (u16)v);
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const scHistoLayoutField& f = fields[i];
        if (v < f.from || v > f.to)
            continue;
        const double value = scHistoLayoutValue(i);
        switch (f.kind)
        {
        case 'd':
        {
            f64 d = value;
            s.Serialize(&d, 8, 1);
            break;
        }
        case 'f':
        {
            f32 x = (f32)value;
            s.SerializeF32(x);
            break;
        }
        case 'u':
        {
            u32 u = (u32)value;
            s.SerializeU32(u);
            break;
        }
        case 'r':
        {
            u32 junk = zeroReserved ? 0u : 0x7F7F7F7Fu;
            s.SerializeU32(junk);
            break;
        }
        case 's':
        {
            oxString text("wood");
            text.SerializeStr(s);
            break;
        }
        case 'L':
        {
            u32 count = 2;
            s.SerializeU32(count);
            oxString noise("Noise"), pollution("Pollution");
            f32 a = 11.5f, b = 12.5f;
            noise.SerializeStr(s);
            s.SerializeF32(a);
            pollution.SerializeStr(s);
            s.SerializeF32(b);
            break;
        }
        case 'n':
            if (nested)
                nested(s);
            break;
        }
    }
}

// Every named number field: its layout value when version v holds it, else 0 (a
// name stored at two places in different versions takes the one v holds).
inline void scHistoExpectLayout(unsigned v, const std::vector<scHistoLayoutField>& fields,
                                const std::function<double(const char*)>& read)
{
    std::vector<std::pair<std::string, double>> expected;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const scHistoLayoutField& f = fields[i];
        if (!f.name || f.kind == 's' || f.kind == 'L' || f.kind == 'n')
            continue;
        const double value = scHistoLayoutValue(i);
        const double stored = f.kind == 'f' ? (double)(f32)value : (f.kind == 'u' ? (double)(u32)value : value);
        const bool present = v >= f.from && v <= f.to;
        auto found = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == f.name; });
        if (found == expected.end())
            expected.emplace_back(f.name, present ? stored : 0.0);
        else if (present)
            found->second = stored;
    }
    for (const auto& e : expected)
        EXPECT_DOUBLE_EQ(e.second, read(e.first.c_str())) << e.first << " at version " << v;
}

inline std::vector<u8> scHistoBytesOf(oxStreamBin& written)
{
    const u8* p = static_cast<const u8*>(written.GetBuffer());
    return std::vector<u8>(p, p + written.GetSize());
}

// For each version of a record: its layout (golden file "<stem>_v<v>.bin"), read
// into a fresh record, every field checked; the current version also written back
// byte for byte.
template <class T>
void scHistoCheckVersions(const char* stem, unsigned first, unsigned current,
                          const std::vector<scHistoLayoutField>& fields,
                          const std::function<double(T&, const char*)>& read,
                          const std::function<void(oxStreamIO&)>& nested = nullptr,
                          const std::function<void(T&, unsigned)>& extra = nullptr)
{
    for (unsigned v = first; v <= current; ++v)
    {
        const std::string file = std::string(stem) + "_v" + std::to_string(v) + ".bin";
        SCOPED_TRACE(file);
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        scHistoWriteLayout(out, v, fields, nested, v == current);
        const std::vector<u8> bytes = scHistoBytesOf(out);
        tfExpectGolden(scGoldenPath(file.c_str()), bytes);
        auto in = scReadGolden(file.c_str());
        T record;
        EXPECT_TRUE(record.Serialize(*in));
        EXPECT_EQ(in->GetSize(), in->Tell());
        scHistoExpectLayout(v, fields, [&](const char* name) { return read(record, name); });
        if (extra)
            extra(record, v);
        if (v == current)
        {
            oxStreamBin again;
            again.SetSerializeMode(oxStreamIO::E_IO_WRITE);
            EXPECT_TRUE(record.Serialize(again));
            EXPECT_EQ(bytes, scHistoBytesOf(again));
        }
    }
}
