// The record protocol on the generated fixture: records copy whole, the typed
// vector of records, list fields as views.
#include <gtest/gtest.h>

#include "netapiTestState.h"

namespace
{
// Three records named a, b, c with values 1, 2, 3 in their nested record.
const char* const s_Three = "local function rec(n, i) local r = netapi.fixRecord() r.m_strName = n "
                            "local inner = netapi.fixInner() inner.m_iValue = i inner.m_vList:push_back(i * 10) "
                            "netapi.fixRecord_m_Inner_set(r, inner) return r end "
                            "local v = netapi.fixRecordVector() v:push_back(rec('a', 1)) v:push_back(rec('b', 2)) "
                            "v:push_back(rec('c', 3)) ";

// Indexing the vector gives a copy, so w[0].m_strName = 'no' changes only a temporary, and the
// change lasts only once the record is assigned back with w[0] = r. A nested record or list field
// is a view instead, and writing through r.m_Inner changes r. A view keeps its record alive when
// the script drops r and collects, but after an explicit delete_fixRecord every use of the view is
// refused. Indexes are truncated, so v[1.9] is v[1], and assigning to v[3] does not grow a vector
// of three.
const netapiRow s_RecordRows[] = {
    // Range checks.
    {"return netapi.fixRecordVector():__getitem(0)", "error: SWIG_IndexError:in vector::__getitem__()"},
    {"return v[3]", "error: SWIG_IndexError:in vector::__getitem__()"},
    {"return v[2].m_strName, v[-1]", "error: SWIG_IndexError:in vector::__getitem__()"},
    {"return v[2].m_strName, v[1.9].m_strName, v['1'].m_strName", "\"c\",\"b\",\"b\""},
    // A record read from the vector is the script's own copy.
    {"local r = v[0] r.m_strName = 'z' r.m_Inner.m_vList:push_back(5) "
     "return v[0].m_strName, v[0].m_Inner.m_vList:size(), r.m_Inner.m_vList:size()",
     "\"a\",1,2"},
    {"local f = v:front() local b = v:back() f.m_strName = 'x' b.m_strName = 'y' "
     "return v[0].m_strName, v[2].m_strName, swig_type(f)",
     "\"a\",\"c\",\"_p_fixRecord\""},
    // A record written into the vector is copied.
    {"local r = netapi.fixRecord() r.m_strName = 'n' v[1] = r r.m_strName = 'm' v:push_back(r) r.m_strName = 'k' "
     "return v[1].m_strName, v[3].m_strName, v:size()",
     "\"n\",\"m\",4"},
    {"local ok, e = pcall(function() v[3] = netapi.fixRecord() end) return ok, e, v:size(), v[2].m_strName",
     "false,\"SWIG_IndexError:in vector::__setitem__()\",3,\"c\""},
    {"return v:push_back(nil)", "error: argument 2 incorrect/missing"},
    {"return v:__setitem(0, nil)", "error: argument 3 incorrect/missing"},
    {"return v:push_back(netapi.fixInner())",
     "error: Error in fixRecordVector_push_back, expected a fixRecord at argument number 2\n"},
    {"return netapi.fixRecordVector_size(netapi.IntVector())",
     "error: Error in fixRecordVector_size, expected a std::vector<fixRecord > * at argument number 1\n"},
    // Construction forms.
    {"local r = netapi.fixRecord() r.m_strName = 'q' r.m_bFlag = true local w = netapi.fixRecordVector(3, r) "
     "return w:size(), w[0].m_strName, w[2].m_strName, w[1].m_bFlag",
     "3,\"q\",\"q\",true"},
    {"local w = netapi.fixRecordVector(v) w[0].m_strName = 'no' local r = w[0] r.m_strName = 'x' w[0] = r "
     "return w[0].m_strName, v[0].m_strName, w:size()",
     "\"x\",\"a\",3"},
    {"return netapi.fixRecordVector(1, 2, 3)", "error: No matching function for overloaded 'new_fixRecordVector'"},
    {"return netapi.fixRecordVector(2, 5)", "error: No matching function for overloaded 'new_fixRecordVector'"},
    {"local w = netapi.fixRecordVector(2) return w:size(), w[1].m_strName, w[1].m_Inner.m_iValue", "2,\"\",0"},
    // max_size from the class's table, counts and empty vectors.
    {"return v:max_size()", "41297762"},
    {"return netapi.fixRecordVector(2^31)",
     "error: new_fixRecordVector: a count of 2147483648 is more than the vector may hold"},
    {"local w = netapi.fixRecordVector() w:clear() return w:size(), w:empty(), v:empty()", "0,true,false"},
    {"v:clear() return v:size(), v:empty()", "0,true"},
    {"return netapi.fixRecordVector():back()", "error: SWIG_IndexError:in vector::back()"},
    {"v:pop_back() return v:size(), v:back().m_strName", "2,\"b\""},
    // Nested records and lists are views into their record; a copy is independent.
    {"local r = v[0] local inner = r.m_Inner inner.m_iValue = 7 inner.m_fRate = 0.5 "
     "return r.m_Inner.m_iValue, r.m_Inner.m_fRate, r.m_Inner.m_vList[0]",
     "7,0.5,10"},
    {"local r = v[0] local inner = r.m_Inner r = nil collectgarbage() collectgarbage() return inner.m_iValue", "1"},
    {"local r = v[0] local inner = r.m_Inner netapi.delete_fixRecord(r) return inner.m_iValue",
     "error: argument 1 incorrect/missing"},
    {"local r = v[0] local l = r.m_Inner.m_vList netapi.delete_fixRecord(r) return l:size()",
     "error: argument 1 incorrect/missing"},
    {"local r = v[0] return pcall(netapi.delete_fixInner, r.m_Inner)",
     "false,\"delete_fixInner: the object belongs to native code and is not deleted\""},
    // Field setters: every value kind, no globals.
    {"local r = netapi.fixRecord() r.m_bFlag = 1", "error: argument 2 incorrect/missing"},
    {"local r = netapi.fixRecord() r.m_Inner = netapi.fixInner() r.m_strOther = 5 r.m_Inner.m_iValue = -2.5 "
     "return rawget(_G, 'm_Inner'), r.m_strOther, r.m_Inner.m_iValue",
     "nil,\"5\",-2"},
    {"local r = netapi.fixRecord() r.m_Inner = netapi.fixRecord()",
     "error: Error in fixRecord_m_Inner_set, expected a fixInner * at argument number 2\n"},
    {"local h = netapi.fixHolder() h.m_vRecords = v h.m_vNames:push_back('n') "
     "return h.m_vRecords:size(), h.m_vRecords[2].m_strName, h.m_vNames[0], swig_type(h.m_vRecords)",
     "3,\"c\",\"n\",\"_p_std__vectorTfixRecord_t\""},
    {"local h = netapi.fixHolder() h.m_vRecords = v v:clear() return h.m_vRecords:size()", "3"},
    {"local h = netapi.fixHolder() local view = h.m_vRecords view:push_back(v[0]) "
     "return h.m_vRecords:size(), h.m_vRecords[0].m_strName",
     "1,\"a\""},
    // A record's list given to itself changes nothing.
    {"local h = netapi.fixHolder() h.m_vNames:push_back('x') h.m_vNames = h.m_vNames return h.m_vNames:size()", "1"},
};

// The setup text is put in front of each row, so its local v and the function rec can be used
// directly in the chunk. Every row builds the three records anew, and a row that clears or pops v
// does not disturb the following ones. A change to the setup, such as a fourth record or other
// values, touches the sizes and names expected in many rows.
INSTANTIATE_TEST_SUITE_P(Fixture, netapiRowTest, ::testing::ValuesIn(netapiWithSetup(s_Three, s_RecordRows)));
} // namespace
