#pragma once
// The engine's 3D shape drawer for debug drawing. Without a device the lines
// it is given are kept in order, so what was drawn can be read back.
#include <vector>

#include "mmPnt.h"
#include "mpColor.h"

class mgShape3D
{
public:
    struct Line
    {
        P3f m_From;
        P3f m_To;
        mgColor m_FromColor;
        mgColor m_ToColor;
    };

    mgShape3D() = default;
    virtual ~mgShape3D() = default;

    void DrawLine(const P3f& from, const P3f& to, const mgColor& color) { DrawLine(from, to, color, color); }
    void DrawLine(const P3f& from, const P3f& to, const mgColor& fromColor, const mgColor& toColor)
    {
        m_vLines.push_back(Line{from, to, fromColor, toColor});
    }

    const std::vector<Line>& GetLines() const { return m_vLines; }
    void ClearLines() { m_vLines.clear(); }

private:
    std::vector<Line> m_vLines;
};
