#pragma once
// One stroke of the landscape editor: the cell rectangle it touched and, once captured, the
// change it made to every cell of it, so the view can take the stroke back and give it again.
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"

class lndEventManager;
class lndFloatMap;
class lndHeightMap;

class ledEditRecord : public oxRefCounted
{
public:
    ledEditRecord(lndEventManager* events, lndHeightMap* map, lndFloatMap* totalChange);
    ~ledEditRecord() override;

    // The rectangle grows to hold [x0, x1) x [y0, y1).
    void Grow(u32 x0, u32 x1, u32 y0, u32 y1);
    // True unless x0 < x1 and y0 < y1.
    bool IsEmpty() const { return !(m_uX0 < m_uX1 && m_uY0 < m_uY1); }
    // The change since the last capture is moved, cell by cell over the rectangle, out of the
    // change map into the record (those cells of the map become 0).
    void Capture(lndFloatMap& change);
    // Undo (true) takes the captured change out of the working map and the total change, redo
    // (false) puts it back; nothing unless the record's state is the one the call undoes or
    // redoes. The area signal is raised with the rectangle.
    void Apply(bool undo);

    bool IsApplied() const { return m_bApplied; }
    u32 GetX0() const { return m_uX0; }
    u32 GetX1() const { return m_uX1; }
    u32 GetY0() const { return m_uY0; }
    u32 GetY1() const { return m_uY1; }
    const oxVector<f32>& GetChanges() const { return m_vChanges; }

private:
    lndEventManager* m_pEvents;
    oxVector<f32> m_vChanges;
    u32 m_uX0 = 0xFFFFFFFFu;
    u32 m_uX1 = 0;
    u32 m_uY0 = 0xFFFFFFFFu;
    u32 m_uY1 = 0;
    bool m_bApplied = true;
    oxRefPtr<lndHeightMap> m_pMap;
    oxRefPtr<lndFloatMap> m_pTotal;
};
typedef oxRefPtr<ledEditRecord> ledEditRecordPtr;
