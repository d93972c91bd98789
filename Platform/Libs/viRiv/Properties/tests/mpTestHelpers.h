#pragma once
// Shared helpers of the property tests: owned variables, a recording log, the
// test enumerations and byte streams.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "mpVariable.h"
#include "oxGlobals.h"
#include "oxStreamBin.h"

OX_ENUM(tpEShade, tpEShade_RED = 0, tpEShade_GREEN, tpEShade_BLUE = 5)
OX_ENUM(tpELevel, tpELevel_LOW = 0, tpELevel_HIGH)

inline void mpTestDeleteVariable(mpBaseVariable* variable) { OX_DELETE(variable); }
typedef std::unique_ptr<mpBaseVariable, void (*)(mpBaseVariable*)> mpVarHolder;

inline mpVarHolder mpHold(mpBaseVariable* variable) { return mpVarHolder(variable, &mpTestDeleteVariable); }
template <class T>
mpVarHolder mpMakeDyn(const T& value, u32 flags = 0)
{
    return mpHold(mpNewObject<mpDynVariable<T>>(MP_SOURCE_LINE, value, flags));
}
template <class T>
mpVarHolder mpMakeRef(T* value, u32 flags = 0)
{
    return mpHold(mpNewObject<mpRefVariable<T>>(MP_SOURCE_LINE, value, flags));
}
template <class T>
const T& mpValueOf(mpBaseVariable* variable)
{
    return *static_cast<mpVariable<T>*>(variable)->GetValuePtr();
}

inline std::string mpText(mpBaseVariable* variable)
{
    oxString out;
    variable->ToString(out);
    return out.c_str();
}

// Every test of the library runs with a recording log.
class mpPropertyTest : public testing::Test
{
protected:
    mpPropertyTest() { tfEnsureStringTable(); }

    // Every variable a test makes goes back to the property pool.
    void SetUp() override { m_uBlocksAtStart = PropertyBlocks(); }
    void TearDown() override { EXPECT_EQ(m_uBlocksAtStart, PropertyBlocks()) << "property blocks leaked"; }
    static u32 PropertyBlocks() { return oxMem::s_GetInstance()->GetAllocatorLiveBlocks(E_MP_ALLOCATOR); }

    tfRecordingLog m_Log;
    u32 m_uBlocksAtStart = 0;

    bool Asserted(const char* text) const { return m_Log.Has(oxLogType_ASSERT, text); }
    size_t AssertCount() const { return m_Log.Count(oxLogType_ASSERT); }
};

// Writes one variable record and answers the stream, positioned at 0 for reading.
inline void mpWriteRecord(mpBaseVariable* variable, oxStreamBin& stream)
{
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    variable->Serialize(stream, false);
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
}
