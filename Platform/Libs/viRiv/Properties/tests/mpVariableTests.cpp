// Variable model: flags, the common check of SetValue, Copy, elements of scalars,
// enumeration ranges and the binary variable record.
#include <cstring>
#include <vector>

#include "mpTestHelpers.h"
#include "mpTestRestriction.h"
#include "mpUtilsTag.h"

namespace
{
class mpVariableTest : public mpPropertyTest
{};

// Stands for several variables, as the editors' multiple variable does.
class FakeMultiple : public mpBaseVariable
{
public:
    // The member is borrowed and must outlive this object. The flags are 0.
    FakeMultiple(mpBaseVariable* first, bool allEqual) : mpBaseVariable(0), m_pFirst(first), m_bAllEqual(allEqual) {}
    // Type and genre are those of the first member, so a type check sees what the multiple stands
    // for; -1 when there is none.
    s32 GetFullType() const override { return m_pFirst ? m_pFirst->GetFullType() : -1; }
    bool IsMultiple() const override { return true; }
    mpEGenre GetGenre() const override { return m_pFirst ? m_pFirst->GetGenre() : mpEGenre_None; }
    const char* GetTypeName() const override { return "Unset"; }
    mpBaseVariable* GetElement(u32) override { return nullptr; }
    bool GetEnumNameRange(NameIterator&, NameIterator&) const override { return false; }
    bool GetEnumValueRange(ValueIterator&, ValueIterator&) const override { return false; }
    bool Serialize(oxStreamIO&, bool) override { return false; }
    bool NeedsInstance() const override { return false; }
    bool FromString(const oxString&) override { return false; }
    bool ToString(oxString&) override { return false; }
    mpBaseVariable* Clone() override { return nullptr; }
    mpBaseVariable* CreateRefVariable() override { return nullptr; }
    mpBaseVariable* CreateDynVariable() override { return nullptr; }
    bool IsEqual(mpBaseVariable* other) override
    {
        // Counted so a test can see that a comparison was handed over to this side.
        ++m_iEqualCalls;
        return m_bAllEqual && m_pFirst && m_pFirst->IsEqual(other);
    }
    bool SharesStorageWith(mpBaseVariable*) override { return false; }
    // Copy depends on this answer: with false it refuses, with true it takes the value of
    // GetFirstMemberVariable, which may be another multiple.
    bool AreAllMembersEqual() override { return m_bAllEqual; }
    mpBaseVariable* GetFirstMemberVariable() override { return m_pFirst; }

    mpBaseVariable* m_pFirst;
    bool m_bAllEqual;
    int m_iEqualCalls = 0;
};

std::vector<u8> Bytes(oxStreamBin& stream)
{
    const u8* data = static_cast<const u8*>(stream.GetData());
    return std::vector<u8>(data, data + stream.GetSize());
}
} // namespace

TEST_F(mpVariableTest, FlagsKeepTheirLowByte)
{
    // 0x1FF has nine bits; the ninth is dropped and 0xFF stays.
    mpVarHolder v = mpMakeDyn<s32>(0, 0x1FF);
    EXPECT_EQ(0xFF, v->GetFlags());
    mpVarHolder w = mpMakeDyn<s32>(0, mpEFlag_READONLY | mpEFlag_SAVABLE);
    EXPECT_TRUE(w->HasFlag(mpEFlag_READONLY));
    // A mask of several flags asks for all of them: with READONLY and SAVABLE set, READONLY with
    // CDATA is answered false.
    EXPECT_TRUE(w->HasFlag(mpEFlag_READONLY | mpEFlag_SAVABLE));
    EXPECT_FALSE(w->HasFlag(mpEFlag_READONLY | mpEFlag_CDATA));
    w->SetFlag(mpEFlag_CDATA);
    w->ClearFlag(mpEFlag_READONLY);
    EXPECT_EQ(mpEFlag_SAVABLE | mpEFlag_CDATA, w->GetFlags());
    // The flag names come from the enumeration's text table.
    EXPECT_STREQ("READONLY", oxEnumText<mpEFlag>::s_GetInstance()->GetText(mpEFlag_READONLY)->c_str());
    EXPECT_STREQ("LAST", oxEnumText<mpEFlag>::s_GetInstance()->GetText(0x100)->c_str());
}

TEST_F(mpVariableTest, ReadOnlyRefusesValuesButCopyTakesFlags)
{
    mpVarHolder v = mpMakeDyn<f32>(1.0f, mpEFlag_READONLY);
    EXPECT_FALSE(static_cast<mpVariable<f32>*>(v.get())->SetValue(2.0f));
    EXPECT_EQ(1.0f, mpValueOf<f32>(v.get()));

    mpVarHolder source = mpMakeDyn<f32>(5.0f, mpEFlag_CDATA);
    source->SetRestriction(mpRestrictionPtr(new mpTestLimit<f32>(0, 10)));
    // The value is tried while the old read-only flag still holds, so it stays 1.0. Flags and
    // restriction are taken over all the same, and the answer is true.
    EXPECT_TRUE(v->Copy(source.get()));
    EXPECT_EQ(1.0f, mpValueOf<f32>(v.get()));
    // The flags are replaced, not joined: READONLY is gone because the source does not have it.
    EXPECT_EQ(mpEFlag_CDATA, v->GetFlags());
    EXPECT_EQ(source->GetRestriction(), v->GetRestriction());
    // No longer read-only: the next copy goes through.
    EXPECT_TRUE(v->Copy(source.get()));
    EXPECT_EQ(5.0f, mpValueOf<f32>(v.get()));
}

TEST_F(mpVariableTest, RestrictionChecksThenCorrects)
{
    struct Case
    {
        s32 input;
        bool accepted;
        s32 stored;
    };
    // A value that had to be corrected counts as accepted: 15 answers true and stores 10. The last
    // row sets the upper limit itself, which belongs to the range.
    const Case cases[] = {{5, true, 5}, {15, true, 10}, {-3, true, 0}, {10, true, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        mpVarHolder v = mpMakeDyn<s32>(7, mpEFlag_INHERITED);
        auto limit = boost::shared_ptr<mpTestLimit<s32>>(new mpTestLimit<s32>(0, 10));
        v->SetRestriction(limit);
        EXPECT_EQ(c.accepted, static_cast<mpVariable<s32>*>(v.get())->SetValue(c.input));
        EXPECT_EQ(c.stored, mpValueOf<s32>(v.get()));
        EXPECT_FALSE(v->HasFlag(mpEFlag_INHERITED));
        // One check for each SetValue; the corrected value is stored on the word of Correct
        // without a second check.
        EXPECT_EQ(1, limit->m_Checks);
    }
}

TEST_F(mpVariableTest, RefusedValueKeepsValueAndInheritedFlag)
{
    mpVarHolder v = mpMakeDyn<s32>(7, mpEFlag_INHERITED);
    v->SetRestriction(mpRestrictionPtr(new mpTestRefuseAll<s32>()));
    EXPECT_FALSE(static_cast<mpVariable<s32>*>(v.get())->SetValue(3));
    EXPECT_TRUE(v->FromString(oxString("3"))); // parsed, not stored
    EXPECT_EQ(7, mpValueOf<s32>(v.get()));
    // The flag falls only when a value is really stored; after a refusal the variable still holds
    // the inherited one.
    EXPECT_TRUE(v->HasFlag(mpEFlag_INHERITED));

    v->SetRestriction(mpRestrictionPtr());
    EXPECT_TRUE(static_cast<mpVariable<s32>*>(v.get())->SetValue(3));
    EXPECT_FALSE(v->HasFlag(mpEFlag_INHERITED));
}

TEST_F(mpVariableTest, RestrictionOfAnotherTypeIsLeftOut)
{
    // A limit on s32 values must not read a one-byte value as four bytes.
    mpVarHolder v = mpMakeDyn<u8>(1);
    v->SetRestriction(mpRestrictionPtr(new mpTestRefuseAll<s32>()));
    // The restriction refuses each value it is asked about, so true shows that it was not asked at
    // all.
    EXPECT_TRUE(static_cast<mpVariable<u8>*>(v.get())->SetValue((u8)200));
    EXPECT_EQ(200, mpValueOf<u8>(v.get()));
}

TEST_F(mpVariableTest, CopyBetweenTypesIsRefused)
{
    mpVarHolder target = mpMakeDyn<f32>(1.5f);
    mpVarHolder source = mpMakeDyn<s32>(4, mpEFlag_CDATA);
    EXPECT_FALSE(target->Copy(source.get()));
    EXPECT_EQ(1.5f, mpValueOf<f32>(target.get()));
    // Neither value nor flags moved: a type mismatch ends the copy before anything is taken over,
    // and 4 is not converted to 4.0.
    EXPECT_EQ(0, target->GetFlags());
    ASSERT_EQ(1u, AssertCount());
    EXPECT_EQ("Type mismatch", m_Log.Last()->m_sText);
    // The condition is the source text of the assert, so rewording that expression breaks this
    // check.
    EXPECT_EQ("GetFullType() == _pVariable->GetFullType()", m_Log.Last()->m_sCondition);
    EXPECT_EQ("CORE", m_Log.Last()->m_sModule);
}

TEST_F(mpVariableTest, CopyFromItselfReportsAndKeepsTheValue)
{
    mpVarHolder v = mpMakeDyn<oxString>(oxString("same"));
    EXPECT_TRUE(v->Copy(v.get()));
    EXPECT_EQ("same", mpText(v.get()));
    ASSERT_EQ(1u, AssertCount());
    // The blank at the end belongs to the reported text.
    EXPECT_EQ("Copy cannot be used if variable is the same (even if instances are different) ", m_Log.Last()->m_sText);
    EXPECT_EQ("this != _pVariable", m_Log.Last()->m_sCondition);
}

TEST_F(mpVariableTest, CopyAndCompareWithAMultipleVariable)
{
    mpVarHolder member = mpMakeDyn<s32>(12);
    mpVarHolder target = mpMakeDyn<s32>(0);
    FakeMultiple agreeing(member.get(), true);
    EXPECT_TRUE(target->Copy(&agreeing));
    EXPECT_EQ(12, mpValueOf<s32>(target.get()));

    // Nested multiples are descended.
    FakeMultiple outer(&agreeing, true);
    // Back to 0, so that the 12 below can only come from the second copy, which goes from outer to
    // agreeing to member.
    static_cast<mpVariable<s32>*>(target.get())->SetValue(0);
    EXPECT_TRUE(target->Copy(&outer));
    EXPECT_EQ(12, mpValueOf<s32>(target.get()));

    FakeMultiple disagreeing(member.get(), false);
    static_cast<mpVariable<s32>*>(target.get())->SetValue(3);
    EXPECT_FALSE(target->Copy(&disagreeing));
    EXPECT_EQ(3, mpValueOf<s32>(target.get()));

    // Comparison is handed to the multiple variable.
    EXPECT_FALSE(target->IsEqual(&agreeing));
    // The target holds 3 and the member 12. The count shows that IsEqual of the target passed the
    // question on instead of comparing itself.
    EXPECT_EQ(1, agreeing.m_iEqualCalls);
    static_cast<mpVariable<s32>*>(target.get())->SetValue(12);
    EXPECT_TRUE(target->IsEqual(&agreeing));
}

TEST_F(mpVariableTest, ScalarsHaveNoElements)
{
    std::vector<mpVarHolder> scalars;
    scalars.push_back(mpMakeDyn<s64>(0));
    scalars.push_back(mpMakeDyn<bool>(true));
    scalars.push_back(mpMakeDyn<f32>(0));
    scalars.push_back(mpMakeDyn<tpEShade>(tpEShade_RED));
    scalars.push_back(mpMakeDyn<oxString>(oxString("abc")));
    scalars.push_back(mpMakeDyn<mgColor>(mgColor()));
    scalars.push_back(mpMakeDyn<P3f>(P3f()));
    scalars.push_back(mpMakeDyn<oxFixedString>(oxFixedString("a")));
    for (mpVarHolder& v : scalars)
    {
        SCOPED_TRACE(v->GetTypeName());
        // Reports pile up in the log; without clearing, the count of 1 would fail from the second
        // type on.
        m_Log.Clear();
        // Characters of a string and components of a colour or point are not elements; index 0
        // fails for them too.
        EXPECT_EQ(nullptr, v->GetElement(0));
        ASSERT_EQ(1u, AssertCount());
        EXPECT_EQ("Variable is not a vector", m_Log.Last()->m_sText);
        EXPECT_EQ("IsVector()", m_Log.Last()->m_sCondition);
    }
}

TEST_F(mpVariableTest, EnumerationRanges)
{
    mpBaseVariable::NameIterator nameFirst, nameLast;
    mpBaseVariable::ValueIterator valueFirst, valueLast;
    mpVarHolder number = mpMakeDyn<f32>(0);
    EXPECT_FALSE(number->GetEnumNameRange(nameFirst, nameLast));
    EXPECT_FALSE(number->GetEnumValueRange(valueFirst, valueLast));

    mpVarHolder shade = mpMakeDyn<tpEShade>(tpEShade_RED);
    ASSERT_TRUE(shade->GetEnumNameRange(nameFirst, nameLast));
    std::vector<std::string> names;
    for (auto it = nameFirst; it != nameLast; ++it)
        names.push_back(it->first.c_str());
    // The names come in alphabetical order, not by value: BLUE stands first although it is 5.
    EXPECT_EQ((std::vector<std::string>{"BLUE", "GREEN", "RED"}), names);
    ASSERT_TRUE(shade->GetEnumValueRange(valueFirst, valueLast));
    std::vector<s32> values;
    for (auto it = valueFirst; it != valueLast; ++it)
        values.push_back(it->first);
    EXPECT_EQ((std::vector<s32>{0, 1, 5}), values);

    mpVarHolder level = mpMakeDyn<tpELevel>(tpELevel_LOW);
    EXPECT_EQ(11, shade->GetFullType());
    EXPECT_EQ(shade->GetFullType(), level->GetFullType());
    // Copy between two enumeration types takes the 32-bit value.
    EXPECT_TRUE(shade->Copy(level.get()));
    EXPECT_EQ(tpEShade_RED, mpValueOf<tpEShade>(shade.get()));
}

TEST_F(mpVariableTest, RecordOfAnF32)
{
    mpVarHolder v = mpMakeDyn<f32>(1.0f);
    oxStreamBin stream;
    mpWriteRecord(v.get(), stream);
    // Four begin bytes, the version 0, a four-byte 17, the type number 9 in four bytes, the value
    // 1.0 as 00 00 80 3F and four end bytes: 21 in all.
    const std::vector<u8> expected = {0xBE, 0xBE, 0xBE, 0xBE, 0,    17,   0,    0,    0,    9,   0,
                                      0,    0,    0,    0,    0x80, 0x3F, 0xED, 0xED, 0xED, 0xED};
    EXPECT_EQ(expected, Bytes(stream));

    mpVarHolder back = mpMakeDyn<f32>(0, mpEFlag_INHERITED);
    EXPECT_TRUE(back->Serialize(stream, false));
    EXPECT_EQ(1.0f, mpValueOf<f32>(back.get()));
    // Loading does not end the inherited state, unlike SetValue, which clears the flag when it
    // stores.
    EXPECT_TRUE(back->HasFlag(mpEFlag_INHERITED)); // the flags come out as they were
    EXPECT_EQ(21u, stream.Tell());
    EXPECT_EQ(0u, m_Log.m_Records.size());
}

TEST_F(mpVariableTest, RecordOfAnotherTypeIsSkippedWithAnError)
{
    // An s32 record followed by an f32 record.
    mpVarHolder stored = mpMakeDyn<s32>(77);
    mpVarHolder next = mpMakeDyn<f32>(6.5f);
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    stored->Serialize(stream, false);
    // Position of the second record, where a reader must stand after giving up on the first.
    const u32 first = stream.Tell();
    next->Serialize(stream, false);
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);

    // The read fails with an error, never an end of the process.
    mpVarHolder v = mpMakeDyn<f32>(2.5f);
    EXPECT_FALSE(v->Serialize(stream, false));
    EXPECT_EQ(2.5f, mpValueOf<f32>(v.get()));
    // The foreign record is skipped whole, end marker included; if the stream stayed inside it,
    // the next read would find no begin marker.
    EXPECT_EQ(first, stream.Tell());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
    ASSERT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    // 9 is the number of f32, the reading type, and 3 that of s32, the stored one.
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Type is incompatible. Expecting 9, found 3"));
    EXPECT_EQ("PROPERTIES", m_Log.Last()->m_sModule);
    // The next record reads as usual.
    EXPECT_TRUE(v->Serialize(stream, false));
    EXPECT_EQ(6.5f, mpValueOf<f32>(v.get()));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(mpVariableTest, SkipJumpsOverTheValue)
{
    mpVarHolder stored = mpMakeDyn<oxString>(oxString("a longer text"));
    oxStreamBin stream;
    mpWriteRecord(stored.get(), stream);
    mpVarHolder v = mpMakeDyn<oxString>(oxString("kept"));
    // With true the value is passed over and not stored, and the answer is still true. The record
    // has 35 bytes here: 17 of frame, a count of 4 bytes and 13 characters with their terminator.
    EXPECT_TRUE(v->Serialize(stream, true));
    EXPECT_EQ("kept", mpText(v.get()));
    EXPECT_EQ(stream.GetSize(), stream.Tell());
    EXPECT_EQ(0u, m_Log.m_Records.size());
}

TEST_F(mpVariableTest, StoredValuesLoadPastReadOnlyAndRestriction)
{
    mpVarHolder stored = mpMakeDyn<f32>(50.0f);
    oxStreamBin stream;
    mpWriteRecord(stored.get(), stream);

    mpVarHolder v = mpMakeDyn<f32>(1.0f, mpEFlag_READONLY | mpEFlag_INHERITED);
    const mpRestrictionPtr limit(new mpTestLimit<f32>(0, 10));
    v->SetRestriction(limit);
    // 50 lies outside 0 to 10 and the variable is read-only, yet it is stored: loading passes by
    // the checks of SetValue, and it leaves flags and restriction as they were.
    EXPECT_TRUE(v->Serialize(stream, false));
    EXPECT_EQ(50.0f, mpValueOf<f32>(v.get()));
    EXPECT_EQ(mpEFlag_READONLY | mpEFlag_INHERITED, v->GetFlags());
    EXPECT_EQ(limit, v->GetRestriction());
}

TEST_F(mpVariableTest, BrokenFramesAreReported)
{
    mpVarHolder stored = mpMakeDyn<u8>(3);
    oxStreamBin stream;
    mpWriteRecord(stored.get(), stream);
    // The intact record has 18 bytes: begin marker at 0, version at 4, value at 13, end marker at
    // 14. Each case damages one byte of a fresh copy.
    std::vector<u8> bytes = Bytes(stream);

    struct Case
    {
        const char* what;
        size_t offset;
        u8 value;
        const char* message;
        // A bad end marker is noticed only after the value was read, so the variable holds 3
        // although Serialize answers false. A caller must not take a failed read as unchanged.
        u8 valueAfter; // a damaged begin frame is not read past
    };
    const Case cases[] = {
        {"begin marker", 0, 0x00, "Properties => Corrupted file, Invalid tag", 0},
        {"newer version", 4, 1, "Properties => Wrong file version", 0},
        {"end marker", 14, 0x00, "Properties => Corrupted file, Invalid tag", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Log.Clear();
        std::vector<u8> broken = bytes;
        broken[c.offset] = c.value;
        oxStreamBin in;
        ASSERT_TRUE(in.CopyFromBuffer(broken.data(), (u32)broken.size()));
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        mpVarHolder v = mpMakeDyn<u8>(0);
        EXPECT_FALSE(v->Serialize(in, false));
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, c.message));
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
        EXPECT_EQ(c.valueAfter, mpValueOf<u8>(v.get()));
    }
}

TEST_F(mpVariableTest, ShortStreamLeavesTheScalarAlone)
{
    mpVarHolder stored = mpMakeDyn<f64>(2.0);
    oxStreamBin stream;
    mpWriteRecord(stored.get(), stream);
    std::vector<u8> bytes = Bytes(stream);
    // The value fills bytes 13 to 20, so three of its eight bytes remain.
    bytes.resize(16); // cut inside the 8-byte value
    oxStreamBin in;
    ASSERT_TRUE(in.CopyFromBuffer(bytes.data(), (u32)bytes.size()));
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    mpVarHolder v = mpMakeDyn<f64>(9.0);
    // The answer is left open here; what counts is that no value put together from three bytes is
    // stored.
    v->Serialize(in, false);
    EXPECT_EQ(9.0, mpValueOf<f64>(v.get()));
}
