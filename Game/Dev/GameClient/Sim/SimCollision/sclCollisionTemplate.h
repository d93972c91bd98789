/*
 * Pairs a name with a list of 3-D boxes; section volumes look the template up by that name and map
 * each box onto their section.
 */
#pragma once
// A named cross-section from which transport lines take their collision volumes.
#include <vector>

#include "mmAABB.h"
#include "oxFixedString.h"
#include "oxTypes.h"

class sclCollisionTemplate
{
public:
    sclCollisionTemplate() = default;

    const oxFixedString& GetName() const { return m_Name; }
    void SetName(const oxFixedString& name) { m_Name = name; }
    s32 GetId() const { return m_iId; }
    // Volumes hold sloped boxes computed from these, so a change shows only once they are rebuilt.
    std::vector<mmAABB>& GetBoxes() { return m_vBoxes; }
    const std::vector<mmAABB>& GetBoxes() const { return m_vBoxes; }

private:
    oxFixedString m_Name;
    s32 m_iId = -1;
    u32 m_uReserved = 0;
    std::vector<mmAABB> m_vBoxes;
};
