// IntVector, DoubleVector, StringVector and string.
#include <gtest/gtest.h>

#include "netapiTestState.h"

namespace
{
const netapiRow s_VectorRows[] = {
    // Construction forms.
    {"local v = netapi.IntVector(3) return v:size(), v[0], v[1], v[2]", "3,0,0,0"},
    {"local v = netapi.DoubleVector(2, 1.5) return v:size(), v[0], v[1]", "2,1.5,1.5"},
    {"local v = netapi.StringVector(2) return v:size(), v[0], v[1]", "2,\"\",\"\""},
    {"local v = netapi.StringVector(2, 7) return v[1]", "\"7\""},
    {"local v = netapi.new_IntVector() return v:size(), v:empty()", "0,true"},
    {"local v = netapi.IntVector('2', 9) return v[0], v[1]", "9,9"},
    {"return netapi.IntVector(1, 2, 3)", "error: No matching function for overloaded 'new_IntVector'"},
    {"return netapi.IntVector('x')", "error: No matching function for overloaded 'new_IntVector'"},
    {"return netapi.DoubleVector(netapi.IntVector())", "error: No matching function for overloaded 'new_DoubleVector'"},
    {"return netapi.StringVector(1, {})", "error: No matching function for overloaded 'new_StringVector'"},
    {"return netapi.new_string(1, 2)", "error: No matching function for overloaded 'new_string'"},
    // A copy is independent.
    {"local a = netapi.IntVector(2, 4) local b = netapi.IntVector(a) b[0] = 1 a:push_back(5) "
     "return a:size(), a[0], b:size(), b[0]",
     "3,4,2,1"},
    // Value conversions.
    {"local v = netapi.IntVector() v:push_back(2.7) v:push_back(-2.7) v:push_back(2^40) return v[0], v[1], v[2]",
     "2,-2,-2147483648"},
    {"local v = netapi.IntVector() return v:push_back('x')", "error: argument 2 incorrect/missing"},
    {"local v = netapi.IntVector() return v:push_back()", "error: argument 2 incorrect/missing"},
    {"local v = netapi.DoubleVector() v:push_back(0.25) v:push_back('1e3') return v[0], v[1]", "0.25,1000"},
    {"local v = netapi.StringVector() v:push_back('a\\0b') v:push_back(5) return v[0], #v[0], v[1]",
     "\"a\\0b\",3,\"5\""},
    {"local v = netapi.StringVector() return v:push_back({})", "error: argument 2 incorrect/missing"},
    // Index reads and writes with their range check.
    {"local v = netapi.IntVector(3) v[2] = 8 return v[2], v:__getitem(2), netapi.IntVector___getitem(v, 2)", "8,8,8"},
    {"local v = netapi.IntVector(3) v[1] = 6 return v[1.9], v['1']", "6,6"},
    {"local v = netapi.IntVector(3) return v[3]", "error: SWIG_IndexError:in vector::__getitem__()"},
    {"local v = netapi.IntVector(3) return v[-1]", "error: SWIG_IndexError:in vector::__getitem__()"},
    {"local v = netapi.IntVector() return v[0]", "error: SWIG_IndexError:in vector::__getitem__()"},
    {"local v = netapi.IntVector(3) v[3] = 1", "error: SWIG_IndexError:in vector::__setitem__()"},
    {"local v = netapi.StringVector(3) v[0/0] = 'a'", "error: SWIG_IndexError:in vector::__setitem__()"},
    {"local v = netapi.IntVector(3) return v[0/0]", "error: SWIG_IndexError:in vector::__getitem__()"},
    {"local v = netapi.IntVector(3) return v:__setitem(1)", "error: argument 3 incorrect/missing"},
    {"local v = netapi.IntVector(3) return v:__getitem()", "error: argument 2 incorrect/missing"},
    // front, back, pop_back, clear.
    {"local v = netapi.DoubleVector() v:push_back(1) v:push_back(2) return v:front(), v:back()", "1,2"},
    {"local v = netapi.StringVector() v:push_back('x') v:pop_back() return v:size(), v:empty()", "0,true"},
    {"local v = netapi.IntVector(2) v:clear() v:clear() return v:size(), v:empty()", "0,true"},
    {"return netapi.IntVector():front()", "error: SWIG_IndexError:in vector::front()"},
    {"return netapi.IntVector():back()", "error: SWIG_IndexError:in vector::back()"},
    {"return netapi.StringVector():pop_back()", "error: SWIG_IndexError:in vector::pop_back()"},
    // max_size and counts.
    {"return netapi.IntVector():max_size(), netapi.DoubleVector():max_size(), netapi.StringVector():max_size()",
     "1073741823,536870911,178956970"},
    {"return netapi.IntVector(-1)", "error: new_IntVector: a count of 4294967295 is more than the vector may hold"},
    {"return netapi.IntVector(2^28)", "error: new_IntVector: a count of 268435456 is more than the vector may hold"},
    {"return netapi.StringVector(2^24, 'x')",
     "error: new_StringVector: a count of 16777216 is more than the vector may hold"},
    // nil in place of the vector reaches nothing.
    {"return select('#', netapi.IntVector_size(nil)), select('#', netapi.IntVector_clear(nil))", "0,0"},
    {"netapi.delete_IntVector(nil) return 1", "1"},
    // Argument classes.
    {"return netapi.IntVector_size(netapi.DoubleVector())",
     "error: Error in IntVector_size, expected a std::vector<int > *|std::vector<int32_t > * at argument number 1\n"},
    {"return netapi.DoubleVector_push_back(netapi.IntVector(), 1)",
     "error: Error in DoubleVector_push_back, expected a std::vector<double > * at argument number 1\n"},
    // Deletion: once, then missing; collection does not free twice.
    {"local v = netapi.IntVector(1) netapi.delete_IntVector(v) local ok, e = pcall(v.size, v) v = nil collectgarbage() "
     "return ok, e",
     "false,\"argument 1 incorrect/missing\""},
    // Every value kind written to a field goes to the setter or the element writer, never to the globals.
    {"local v = netapi.IntVector(1) local ok, e = pcall(function() v.other = netapi.IntVector() end) "
     "return ok, e, other, v:size()",
     "false,\"argument 2 incorrect/missing\",nil,1"},
    {"local e = netapi.rzcEncString() e.m_aBuffers = netapi.StringVector(1) e.print = print e.fn = function() end "
     "return e.m_aBuffers:size(), rawget(_G, 'fn'), print ~= nil",
     "1,nil,true"},
    {"local v = netapi.IntVector(1) v[0] = '12' return v[0]", "12"},
    // string.
    {"local s = netapi.string('a\\0b') return s:size(), s:length(), s:c_str(), s:data(), s:empty()",
     "1,1,\"a\",\"a\",false"},
    {"local s = netapi.string() s:assign('xyz\\0w') return s:size(), s:c_str(), netapi.string():empty()",
     "3,\"xyz\",true"},
    {"local s = netapi.string() return s:assign({})", "error: argument 2 incorrect/missing"},
};

INSTANTIATE_TEST_SUITE_P(StdVector, netapiRowTest, ::testing::ValuesIn(s_VectorRows));
} // namespace
