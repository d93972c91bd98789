#pragma once
// Building a line connector's part of the traffic graph from the track
// patterns of its line's sections: plugs, metajunctions and metatracks per
// pattern piece, pieces joined where they meet, lane lengths and stops.
#include "mmPntFwd.h"
#include "oxVector.h"
#include "smtMetaTrack.h"
#include "strTrackTypes.h"

class ctTag;
class smtMetaJunction;
class smtPsMetaLane;
class stConnectorLine;
class stConnectorPlug;
class strPsJunction;
class strPsPlug;
class strPsTrack;
class strTrackPattern;

// What lane building reads of a line's sections, given by the line
// component; it must outlive the metatracks built from it (they read its
// geometry too).
class stLineBuildSections : public smtMetaTrackLineSections
{
public:
    virtual bool HasSection(u32 section) const { return section < GetSectionCount(); }
    // Where the section's part of its piece's pattern starts (0: a new piece).
    virtual f32 GetStartParam(u32 section) const = 0;
    virtual strTrackPattern* GetPattern(u32 section) const = 0;
    // The keys of the objects attached to the section.
    virtual void GetKeys(u32 section, oxVector<ctTag*>& out) const = 0;
    // The section holding a local pattern point, searched from a section on;
    // the last one looked at when none holds it.
    virtual u32 FindSectionOf(const P3f& local, u32 from) const = 0;
    virtual void ToWorldPoint(P3f& out, const P3f& local, u32 section, sbEDockingPos docking) const = 0;
    // The world ends of a pattern track clipped to the section; false when
    // the track lies outside it.
    virtual bool ClipPieceToSection(const strPsTrack* track, u32 section, P3f& start, P3f& end) const = 0;

    bool StartsPatternPiece(u32 section) const override { return GetStartParam(section) == 0.0f; }
    strTrackPattern* GetSectionPattern(u32 section) const override { return GetPattern(section); }
    bool GetTrackPiece(const strPsTrack* track, u32 section, P3f& start, P3f& end) const override
    {
        return ClipPieceToSection(track, section, start, end);
    }
};

class stLineBuildContext
{
public:
    struct Reference
    {
        void* m_pElement = nullptr;
        s32 m_iSection = 0;
    };

    // The whole build for a line whose lanes were deleted.
    static void BuildLanes(stConnectorLine& line, const stLineBuildSections& sections);

    bool BuildSectionLanes(stConnectorLine& line, u32 section, strTrackPattern& pattern);
    void AppendSection(strTrackPattern& pattern, u32 section);
    void MergeMetaJunctions(smtMetaJunction* kept, smtMetaJunction* joined);
    void Commit();
    void FinishPiece();
    void ReleaseCarries();
    static void ComputeLaneLengths(stConnectorLine& line, const stLineBuildSections& sections);
    static void BuildSidewayJunctions(stConnectorLine& line, const stLineBuildSections& sections);
    // The lane prototypes a stop reaches over tracks that match the keys.
    static void CollectStopLanes(const strPsJunction* stop, const oxVector<ctTag*>& keys,
                                 oxVector<smtPsMetaLane*>& out);

    stConnectorPlug* FindPlugByDefinition(const strPsPlug* definition) const;
    smtMetaJunction* FindJunction(const Reference& reference) const;
    smtMetaTrack* FindTrack(const smtMetaJunction* begin, const smtMetaJunction* end) const;
    void MarkJunctionRemoved(smtMetaJunction* junction);
    void MarkTrackRemoved(smtMetaTrack* track);

    // First and last section lanes are built on: after the begin border,
    // before the end border.
    static void FindBuiltRange(const stLineBuildSections& sections, u32& first, u32& last);

    oxVector<stConnectorPlug*> m_vpPlugsToDelete;
    oxVector<stConnectorPlug*> m_vpNewPlugs;
    oxVector<strPsPlug*> m_vpPlugDefinitions;
    oxVector<smtPsMetaLane*> m_vpLaneDefinitions;
    u32 m_uSection = 0;
    stConnectorPlug* m_pBeginCarry = nullptr;
    stConnectorPlug* m_pEndCarry = nullptr;
    stConnectorLine* m_pLine = nullptr;
    const stLineBuildSections* m_pSections = nullptr;
    oxVector<smtMetaJunction*> m_vpNewJunctions;
    oxVector<smtMetaTrack*> m_vpNewTracks;
    oxVector<smtMetaJunction*> m_vpRemovedJunctions;
    oxVector<smtMetaTrack*> m_vpRemovedTracks;
};
