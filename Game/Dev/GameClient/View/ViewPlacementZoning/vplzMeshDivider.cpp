/*
 * Turns the outline of a mesh face into candidate corner rays and picks the one to split along.
 * AcceptFace has to walk the face first, because both the candidates and their costs read the
 * walker's edges. FillRays then lends out the addresses of the candidates, Visit keeps the nearest
 * hit on each, and ChooseRay answers with an index into that same list.
 */
#include "vplzMeshDivider.h"

#include <cmath>

#include "mmUtils.h"

namespace
{
P2f MdDelta(const P2f& to, const P2f& from) { return P2f(to.x - from.x, to.y - from.y); }

// An edge without both vertices counts as zero and so adds nothing to a cost.
f32 MdLength2(const ssfPlanarEdge* edge)
{
    if (!edge || !edge->m_vpVertices[0] || !edge->m_vpVertices[1])
        return 0.0f;
    const P2f d = MdDelta(edge->m_vpVertices[1]->m_Pos, edge->m_vpVertices[0]->m_Pos);
    return d.x * d.x + d.y * d.y;
}
} // namespace

void vplzCornerRay::Visit(const ssfPlanarHit& hit)
{
    const P2f corner = m_pStartVertex ? m_pStartVertex->m_Pos : m_Start;
    const P2f d = MdDelta(hit.m_Point, corner);
    const f32 distance2 = d.x * d.x + d.y * d.y;
    // The kept distance is a square, so it is compared with squares only. The negated test also
    // turns away a NaN distance once a hit is kept.
    if (m_bHasHit && !(distance2 < m_fBestDistance))
        return;
    m_BestHit = hit;
    m_fBestDistance = distance2;
    m_bHasHit = true;
}

void vplzMeshDivider::Finish() { End(); }

void vplzMeshDivider::FillRays(oxVector<ssfPlanarRay*>& rays)
{
    m_vCandidates.clear();
    CollectCandidates(m_vCandidates);
    // The mesh keeps these pointers only while the face is split; the list
    // does not grow meanwhile.
    for (vplzCornerRay& candidate : m_vCandidates)
        rays.push_back(&candidate);
}

s32 vplzMeshDivider::ChooseRay(const oxVector<ssfPlanarRay*>& /*rays*/) { return ChooseCandidate(m_vCandidates); }

bool vplzCornerDivider::Begin(ssfPlanarMesh& mesh, ssfPlanarFace* face)
{
    m_pMesh = &mesh;
    m_pFace = face;
    return m_FaceWalker.WalkFace(&mesh, face);
}

bool vplzCornerDivider::End()
{
    m_FaceWalker.Clear();
    return true;
}

void vplzCornerDivider::CollectCandidates(oxVector<vplzCornerRay>& candidates)
{
    const oxVector<ssfPlanarEdge*>& edges = GetEdges();
    const s32 n = (s32)edges.size();
    for (s32 i = 0; i < n; ++i)
    {
        // Adding n keeps the index from going negative: with 5 edges, corner 0 gets edge 4.
        const s32 previous = (i + n - 1) % n;
        const ssfPlanarEdge* before = edges[(size_t)previous];
        const ssfPlanarEdge* edge = edges[(size_t)i];
        ssfPlanarVertex* p = before ? before->GetVertex(0, m_pFace) : nullptr;
        ssfPlanarVertex* v = edge ? edge->GetVertex(0, m_pFace) : nullptr;
        ssfPlanarVertex* next = edge ? edge->GetVertex(1, m_pFace) : nullptr;
        // A broken outline ends the search, but the candidates already found stay in the list.
        if (!p || !v || !next)
            return;
        const P2f in = MdDelta(p->m_Pos, v->m_Pos);
        const P2f out = MdDelta(next->m_Pos, v->m_Pos);
        // Both vectors point away from the corner. Walking along +x and then turning to +y gives
        // in (-1, 0), out (0, 1) and cross -1, which passes; turning to -y gives +1 and is
        // skipped, as is a straight run with 0.
        const f32 cross = out.y * in.x - out.x * in.y;
        const f32 turn = mmUtils::ecartAngulaire(std::atan2(out.y, out.x), std::atan2(-in.y, -in.x));
        if (!(cross < 0.0f) || !(std::fabs(turn) > m_fMinTurn))
            continue;
        vplzCornerRay backwards(v);
        backwards.m_iLimitType = vplzEMeshLineType_START_HALFLINE;
        backwards.m_Start = v->m_Pos;
        backwards.m_End = P2f(v->m_Pos.x - out.x, v->m_Pos.y - out.y);
        backwards.SetSide(1);
        backwards.SetEdge(previous);
        candidates.push_back(backwards);
        vplzCornerRay forwards(v);
        forwards.m_iLimitType = vplzEMeshLineType_START_HALFLINE;
        forwards.m_Start = v->m_Pos;
        forwards.m_End = P2f(v->m_Pos.x - in.x, v->m_Pos.y - in.y);
        forwards.SetSide(0);
        forwards.SetEdge(i);
        candidates.push_back(forwards);
    }
}

s32 vplzCornerDivider::ChooseCandidate(const oxVector<vplzCornerRay>& candidates)
{
    const oxVector<ssfPlanarEdge*>& edges = GetEdges();
    const s32 n = (s32)edges.size();
    if (n == 0)
        return -1;
    s32 best = -1;
    f32 bestCost = 0.0f;
    for (size_t c = 0; c < candidates.size(); ++c)
    {
        const vplzCornerRay& candidate = candidates[c];
        const ssfPlanarHit* hit = candidate.GetBestHit();
        if (!hit)
            continue;
        // The double modulo brings a negative index into 0 to n - 1 as well.
        s32 e = ((candidate.GetEdge() % n) + n) % n;
        s32 h = ((hit->m_iEdge % n) + n) % n;
        s32 from = 0, to = 0;
        if (candidate.GetSide() == 1)
        {
            // Unrolling the index lets the sum run past the end of the list: with 6 edges, e 1 and
            // h 4, e becomes 7 and edges 4, 5, 0 and 1 are summed.
            while (e < h)
                e += n;
            from = h;
            to = e;
        }
        else if (candidate.GetSide() == 0)
        {
            while (h < e)
                h += n;
            from = e;
            to = h;
        }
        else
            continue;
        f32 cost = 0.0f;
        for (s32 j = from; j <= to; ++j)
            cost += MdLength2(edges[(size_t)(j % n)]);
        // The strict comparison keeps the earlier candidate on equal costs.
        if (best < 0 || cost < bestCost)
        {
            best = (s32)c;
            bestCost = cost;
        }
    }
    return best;
}
