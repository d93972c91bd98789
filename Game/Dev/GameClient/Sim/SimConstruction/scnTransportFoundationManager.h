#pragma once
// What road pieces stand on. The manager samples a piece (or a chain of pieces
// drawn together), measures the ground under every point, writes the segment
// records and lays foundation prototypes and their elements under them; the
// line's layout runs ask it for the tag of each segment's foundation element.
#include <functional>
#include <set>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxVector.h"
#include "scnFeedback.h"
#include "scnTransportFoundationRef.h"
#include "stTransportSection.h"

class ceEntityPrototype;
class ctTag;
class scnPsTransportFoundation;
class stConnectorPlug;
class stCoTransportLine;

// How the height of a road follows the land.
OX_ENUM(scnEFoundationAltitudeInterpolation, scnEFoundationAltitudeInterpolation_NONE = -1,
        scnEFoundationAltitudeInterpolation_TERRAIN = 0, scnEFoundationAltitudeInterpolation_SMOOTH = 1,
        scnEFoundationAltitudeInterpolation_LINEAR = 2)

// The centre curve of a piece, sampled by arc length.
class scnFoundationCurve
{
public:
    virtual ~scnFoundationCurve() = default;
    virtual f32 GetLength() const = 0;
    // The point at that arc length from the start (0 to the length).
    virtual P3f GetPointAt(f32 arc) const = 0;
    P3f GetEnd() const { return GetPointAt(GetLength()); }
};

class scnStraightFoundationCurve : public scnFoundationCurve
{
public:
    scnStraightFoundationCurve(const P3f& start, const P3f& end) : m_vStart(start), m_vEnd(end) {}
    f32 GetLength() const override;
    P3f GetPointAt(f32 arc) const override;

private:
    P3f m_vStart;
    P3f m_vEnd;
};

class scnTransportFoundationManager : public cmBaseManager, public cmManagerInstance<scnTransportFoundationManager>
{
public:
    static constexpr const char* s_szInstanceName = "scnTransportFoundationManager";
    static constexpr const char* s_szInstanceModule = "SimConstruction";
    enum : u32
    {
        E_FOUNDATION_KIND_COUNT = scnETransportFoundation_Count,
        // More points than this in one piece are not sampled.
        E_MAX_PIECE_POINTS = 1u << 20,
    };
    // Where the ground and the water are; the level manager when not set.
    using TerrainFn = std::function<f32(f32 x, f32 y)>;
    using WaterFn = std::function<f32()>;
    // Where an unfinished foundation is reported (the transport feedback manager
    // when not set).
    using PostFn = std::function<void(scnEFeedbackStandardInfo value, const P3f& at)>;

    scnTransportFoundationManager();
    ~scnTransportFoundationManager() override;

    // Base Ignite, TERRAIN, the kind tags "RoadSectionFoundation<Kind>" from the tag
    // manager (null where the tag list lacks one), chain cursor 0.
    bool Ignite(const cmIgniteContext& context) override;
    // Base Stop; the candidate prototypes are emptied.
    bool Stop() override;
    bool CanSave(s32 arg) override;
    bool Reset(s32 arg) override;
    void LookUpFoundationTags();

    // A reference with a prototype appends child m_uIndex of its kind's tag,
    // when both exist; otherwise nothing.
    void AddFoundationTag(const scnTransportFoundationRef& foundation, oxVector<ctTag*>& tags) const;
    const oxVector<ctTag*>& GetFoundationTags() const { return m_vFoundationTags; }

    // Settings of the road tools.
    void SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation mode) { m_eAltitudeInterpolation = mode; }
    scnEFoundationAltitudeInterpolation GetAltitudeInterpolation() const { return m_eAltitudeInterpolation; }
    bool NeedFoundationPrototypes() const { return m_bNeedFoundationPrototypes; }
    void SetFoundationPrototypes(const oxVector<ceEntityPrototype*>& prototypes);
    void ClearFoundationPrototypes();
    const oxVector<ceEntityPrototype*>& GetFoundationPrototypes() const { return m_vFoundationPrototypes; }
    void SetGround(TerrainFn terrain, WaterFn water);
    void SetPost(PostFn post) { m_fnPost = std::move(post); }

    // One piece: its segment records with their foundations, from its chain slice
    // when the chain holds it (and the slice fits), otherwise computed alone.
    const oxVector<stTransportSection>& ComputeFoundations(const scnFoundationCurve& curve, f32 step);
    // The same for a road piece, sampled by its prototype's tile length and
    // ending at its end plug: both end plugs are turned along the road and
    // adjusted, and the records go to both of the line's section arrays.
    const oxVector<stTransportSection>& ComputeFoundations(stCoTransportLine& line, const scnFoundationCurve& curve);
    const oxVector<stTransportSection>& GetSections() const { return m_vSections; }
    const oxVector<P3f>& GetPoints() const { return m_vPoints; }
    const oxVector<f32>& GetGroundHeights() const { return m_vGroundHeights; }

    // A chain of pieces.
    void ClearChain();
    void AppendChainSegment(const scnFoundationCurve& curve, f32 step);
    void ComputeChainFoundations();
    // The cursor's piece: its points and heights appended, its first record and count.
    bool GetChainSlice(oxVector<P3f>& points, oxVector<f32>& heights, s32& first, u32& count) const;
    // NONE, or the unfinished tunnel or foundation value (warnings when quiet,
    // errors posted at the unfinished places otherwise).
    void CheckChainFoundations(scnEFeedbackStandardInfo& value, bool quiet);
    const oxVector<P3f>& GetChainPoints() const { return m_vChainPoints; }
    const oxVector<f32>& GetChainGroundHeights() const { return m_vChainGroundHeights; }
    const oxVector<scnTransportFoundationRef>& GetChainFoundations() const { return m_vChainFoundations; }
    const oxVector<u32>& GetChainPieceStarts() const { return m_vChainPieceStarts; }

    // The layout rules over points, ground heights and one record per segment.
    void AssignFoundationPrototypes(const oxVector<P3f>& points, const oxVector<f32>& heights,
                                    oxVector<scnTransportFoundationRef>& records) const;
    void AssignFoundationElements(const oxVector<P3f>& points, const oxVector<f32>& heights,
                                  oxVector<scnTransportFoundationRef>& records);

    // Height rules.
    f32 AdjustHeight(f32 height) const;
    static f32 s_AdjustHeight(f32 height, f32 water);
    f32 GroundHeightAt(f32 x, f32 y) const;
    P3f AdjustPoint(const P3f& point) const;
    // A side no longer across the direction (|dot| above 0.5, or not a unit
    // vector) is set again from the direction; the position is adjusted.
    void AdjustConnector(stConnectorPlug& connector) const;
    f32 GetWaterLevel() const;
    static const scnPsTransportFoundation* s_SectionOf(const ceEntityPrototype* prototype);

    u32 m_uChainCursor = 0;

private:
    void SamplePiece(const scnFoundationCurve& curve, f32 step, const P3f& end);
    // With a first mitre, segment 0 takes it (scaled against its normal).
    void BuildSections(const P2f* firstMitre);
    // Points, heights and records of one piece, from the chain or sampled.
    void ComputePiece(const scnFoundationCurve& curve, f32 step, const P3f& end, stCoTransportLine* line);
    void LayoutRun(const oxVector<P3f>& points, const oxVector<f32>& heights,
                   oxVector<scnTransportFoundationRef>& records, u32 a, u32 b, const ceEntityPrototype* prototype);
    void Post(scnEFeedbackStandardInfo value, const P3f& at) const;

    oxVector<P3f> m_vPoints;
    oxVector<f32> m_vGroundHeights;
    bool m_bNeedFoundationPrototypes = true;
    oxVector<stTransportSection> m_vSections;
    scnEFoundationAltitudeInterpolation m_eAltitudeInterpolation = scnEFoundationAltitudeInterpolation_TERRAIN;
    oxVector<ceEntityPrototype*> m_vFoundationPrototypes;
    oxVector<ctTag*> m_vFoundationTags;
    oxVector<P3f> m_vChainPoints;
    oxVector<f32> m_vChainGroundHeights;
    oxVector<scnTransportFoundationRef> m_vChainFoundations;
    oxVector<u32> m_vChainPieceStarts;
    TerrainFn m_fnTerrain;
    WaterFn m_fnWater;
    PostFn m_fnPost;
    // Prototypes whose counts give no layout, reported once each.
    std::set<const ceEntityPrototype*> m_NoLayoutReported;
};
