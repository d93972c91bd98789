// Reports of the point and matrix index checks. The conditions are spelled as
// the index tests of the inline accessors.
#include "mmPnt.h"

#include "oxLog.h"

void mmPnt2IndexAssert(u32 i)
{
    auto GetDim = [] { return P2f::GetDim(); };
    OX_ASSERT_TEXT(i < GetDim(), "CORE", "i<GetDim()", "in mmPnt2[]");
}

void mmPnt3IndexAssert(u32 i)
{
    auto GetDim = [] { return P3f::GetDim(); };
    OX_ASSERT_TEXT(i < GetDim(), "CORE", "i<GetDim()", "in mmPnt3[]");
}

void mmPnt4IndexAssert(s32 i)
{
    auto GetDim = [] { return P4f::GetDim(); };
    OX_ASSERT_TEXT(i >= 0 && i < GetDim(), "CORE", "i>=0 && i<GetDim()", "in mmPnt4[]");
}

void mmMatrix44RowAssert(u32 r)
{
    OX_ASSERT_TEXT(r < 4, "CORE", "r<4", "mmMatrix44::GetRow : ligne %u hors limites", r);
}

void mmMatrix44ColumnAssert(u32 c)
{
    OX_ASSERT_TEXT(c < 4, "CORE", "c<4", "mmMatrix44::GetColumn : colonne %u hors limites", c);
}
