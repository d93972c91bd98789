#pragma once
// The debug shape queue: overlay drawings asked for during the frame and drawn at the display's
// render time through the engine's immediate shapes. Two kinds: one-frame requests (the axes of
// a matrix), run and dropped at the display's Flush after its render passes; and coloured strips
// (polylines by colour) that the track display fills each frame from the active track filter and
// draws, while its switch is set, with the line-gradient technique.
#include <functional>
#include <map>

#include "mmMatrix44.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxTypes.h"
#include "oxVector.h"

// Colours in the order of their packed 32-bit value (bytes B, G, R, A read as one little-endian
// number): blue below red at equal alpha.
struct shColorOrder
{
    bool operator()(const mgColor& a, const mgColor& b) const { return a.GetARGB() < b.GetARGB(); }
};

class shManager
{
public:
    typedef oxVector<P3f> Strip;
    typedef std::map<mgColor, oxVector<Strip>, shColorOrder> StripMap;

    // The width every strip is drawn with, and the technique and z-bias of its batch.
    static constexpr f32 kStripWidth = 30.0f;
    static constexpr const char* kStripTechnique = "ColoredGradientShape";
    static constexpr f32 kStripZBias = 1.0f;

    // The graphics root's singleton step: makes the instance when there is none, and destroys
    // the one it made.
    static void s_Create();
    static void s_Destroy();
    // The instance or null.
    static shManager* s_GetInstance();

    // Becomes the instance; when one exists already, "ms_pInstance == NULL" is reported and the
    // new one replaces it.
    shManager();
    // Empties the strips and the queue; the instance is cleared when it is this one.
    ~shManager();
    shManager(const shManager&) = delete;
    shManager& operator=(const shManager&) = delete;

    // Queues the three axes of matrix (x, y and z rows from its translation) in their colours,
    // with the axis length as it is now.
    void AddAxes(const mmMatrix44& matrix, const mgColor& colorX, const mgColor& colorY, const mgColor& colorZ);
    // Runs every queued request in order on the engine's shapes, then empties the queue.
    void Flush();
    u32 GetQueuedCount() const { return (u32)m_vQueue.size(); }
    f32 GetAxisLength() const { return m_fAxisLength; }
    void SetAxisLength(f32 length) { m_fAxisLength = length; }

    // The strips of that colour (an empty list inserted first), for the track filters to append to.
    oxVector<Strip>& GetStrips(const mgColor& color) { return m_Strips[color]; }
    // A copy of the points joins the colour's list.
    void AddStrip(const mgColor& color, const Strip& points) { m_Strips[color].push_back(points); }
    const StripMap& GetStripMap() const { return m_Strips; }
    void ClearStrips() { m_Strips.clear(); }
    bool AreStripsShown() const { return m_bShowStrips; }
    void SetStripsShown(bool shown) { m_bShowStrips = shown; }
    // While the switch is set and the map holds a colour: one triangle batch of the gradient
    // technique, each colour's strips in map order, each as a ribbon of the strip width.
    void DrawGradientStrips();

private:
    oxVector<std::function<void()>> m_vQueue;
    f32 m_fAxisLength = 10.0f;
    bool m_bShowStrips = false;
    StripMap m_Strips;
};
