// The display arrows' fading: values drop by the amount, arrows at 0.01 or less
// go, the others take the alpha of their value; other kinds are left alone.
#include <gtest/gtest.h>

#include "dgArrowManager.h"

TEST(dgArrowManager, FadingDeletesSpentArrowsAndSetsTheAlphaOfTheOthers)
{
    const u8 white[4] = {255, 255, 255, 255};
    const struct
    {
        f32 value, amount;
        bool kept;
        f32 left;
        u8 alpha;
    } rows[] = {
        {5.0f, 5.0f, false, 0.0f, 0},     {5.5f, 5.0f, true, 0.5f, 1},       {5.0f, 4.995f, false, 0.0f, 0},
        {100.0f, 5.0f, true, 95.0f, 242}, {100.0f, 0.0f, true, 100.0f, 255}, {2.0f, 10.0f, false, 0.0f, 0},
    };
    for (const auto& row : rows)
    {
        dgArrowManager arrows;
        const u32 faded = arrows.CreateArrow(42, row.value, 1.0f, white);
        const u32 other = arrows.CreateArrow(7, row.value, 1.0f, white);
        arrows.FadeArrows(42, row.amount);
        const dgArrow* arrow = arrows.FindArrow(faded);
        EXPECT_EQ(row.kept, arrow != nullptr) << row.value << " - " << row.amount;
        if (arrow)
        {
            EXPECT_NEAR(row.left, arrow->m_fValue, 1e-5f) << row.value << " - " << row.amount;
            EXPECT_EQ(row.alpha, arrow->m_aColor[3]) << row.value << " - " << row.amount;
        }
        ASSERT_NE(nullptr, arrows.FindArrow(other));
        EXPECT_EQ(row.value, arrows.FindArrow(other)->m_fValue);
        EXPECT_EQ(255, arrows.FindArrow(other)->m_aColor[3]);
    }
}

TEST(dgArrowManager, HandlesAreUniqueAndDeletionByHandle)
{
    const u8 red[4] = {255, 0, 0, 255};
    dgArrowManager arrows;
    const u32 a = arrows.CreateArrow(42, 100.0f, 2.0f, red);
    const u32 b = arrows.CreateArrow(42, 100.0f, 2.0f, red);
    EXPECT_NE(0u, a);
    EXPECT_NE(a, b);
    EXPECT_TRUE(arrows.DeleteArrow(a));
    EXPECT_FALSE(arrows.DeleteArrow(a));
    EXPECT_EQ(nullptr, arrows.FindArrow(a));
    EXPECT_NE(nullptr, arrows.FindArrow(b));
    arrows.DeleteAllArrows();
    EXPECT_TRUE(arrows.GetArrows().empty());
}
