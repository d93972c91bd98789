#include "sczCoSatisfaction.h"

#include <cmath>

#include "sczCitizenSatisfaction.h"

sczCoSatisfaction::sczCoSatisfaction() { BindPool("SCZCOSATISFACTION"); }

sczCoSatisfaction::~sczCoSatisfaction() = default;

f32 sczCoSatisfaction::GetCategoryValue(const oxFixedString& key) const
{
    for (const Category& category : m_vCategories)
        if (category.first == key)
            return category.second;
    return 0.0f;
}

void sczCoSatisfaction::SetCategoryValue(const oxFixedString& key, f32 value)
{
    for (Category& category : m_vCategories)
        if (category.first == key)
        {
            category.second = value;
            return;
        }
    m_vCategories.push_back(Category(key, value));
}

u8 sczSatisfactionToByte(f32 value)
{
    if (value == 3.40282347e38f)
        return 255;
    if (!(value > 0.0f)) // negative and NaN
        return 0;
    if (value >= 254.0f)
        return 254;
    return (u8)std::trunc(value);
}

f32 sczSatisfactionFromByte(u8 value) { return value == 255 ? 3.40282347e38f : (f32)value; }
