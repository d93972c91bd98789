#pragma once
// The shape manager: per colour, the polylines it draws as lines. Headless it
// keeps them for the frame's drawing and for the tests to read.
#include <map>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxVector.h"

class mgShape3D;

class shManager : public cmBaseManager, public cmManagerInstance<shManager>
{
public:
    static constexpr const char* s_szInstanceName = "shManager";
    static constexpr const char* s_szInstanceModule = "DISPLAY";

    shManager();
    ~shManager() override;

    // A copy of the points joins the colour's list.
    void AddPolyline(const mgColor& color, const oxVector<P3f>& points);
    // The lists by colour (as a 32-bit ARGB word).
    const std::map<u32, oxVector<oxVector<P3f>>>& GetPolylines() const { return m_Polylines; }
    void ClearPolylines() { m_Polylines.clear(); }
    // Each polyline as lines of its colour, into the frame's open line batch.
    void Draw(mgShape3D& shape) const;

private:
    std::map<u32, oxVector<oxVector<P3f>>> m_Polylines;
};
