#pragma once
// The satisfaction component of a home: its satisfaction categories, an ordered
// list of (key, value) pairs that the citizen code reads by position.
#include <utility>

#include "ceComponent.h"
#include "oxFixedString.h"
#include "oxVector.h"

class sczCoSatisfaction : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 10, // SCZCOSATISFACTION
    };
    typedef std::pair<oxFixedString, f32> Category;

    sczCoSatisfaction();
    ~sczCoSatisfaction() override;

    // 0 when no category has the key.
    f32 GetCategoryValue(const oxFixedString& key) const;
    // Replaces the value of the key, or appends the category.
    void SetCategoryValue(const oxFixedString& key, f32 value);
    const oxVector<Category>& GetCategories() const { return m_vCategories; }

private:
    oxVector<Category> m_vCategories;
};
