/*
 * Links a surface operation to the carpet pattern entries of a layout definition and creates an
 * operation from another surface's vertices. LinkTo reuses or makes the link, lets Collect fill
 * it, and keeps it only when a main entry was found. Destroy and the destructor both release it.
 */
#include "ssfSurfaceOperation.h"

#include "cbPools.h"
#include "oxMem.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntryCarpetPattern.h"
#include "ssfSurfacePart.h"

bool ssfSurfaceOperationLink::Collect(sltLayoutDefinition* definition)
{
    m_pTarget = definition;
    m_vpEntries.clear();
    if (!definition)
        return false;
    for (sltLayoutEntry* entry : definition->GetEntries())
    {
        // The kind is asked first; the cast guards against an entry of that kind of another class.
        const sltLayoutEntryCarpetPattern* carpet = entry && entry->IsType(sltELayoutEntryType_CARPETPATTERN)
                                                        ? dynamic_cast<sltLayoutEntryCarpetPattern*>(entry)
                                                        : nullptr;
        if (!carpet)
            continue;
        const sltETesselationType type = carpet->GetTesselationType();
        // The first carpet entry is only a fallback: a later NONEWPOINTS entry takes its place, so
        // the last of those wins.
        if (!m_pMainEntry || type == sltETesselationType_NONEWPOINTS)
            m_pMainEntry = entry;
        // Fundament entries go to the back and others to the front: a fundament F followed by A
        // and B ends as B, A, F.
        if (type == sltETesselationType_FUNDAMENT)
            m_vpEntries.push_back(entry);
        else
            m_vpEntries.insert(m_vpEntries.begin(), entry);
    }
    return m_pMainEntry != nullptr;
}

ssfSurfaceOperation::~ssfSurfaceOperation()
{
    if (m_pLink)
    {
        m_pLink->Reset();
        OX_DELETE(m_pLink);
    }
}

bool ssfSurfaceOperation::Destroy()
{
    if (m_pLink)
    {
        m_pLink->Reset();
        OX_DELETE(m_pLink);
        m_pLink = nullptr;
    }
    return ssfSurface::Destroy();
}

bool ssfSurfaceOperation::CreateFromSurface(ssfSurface& surface) { return Create(surface.GetVertices()); }

bool ssfSurfaceOperation::LinkTo(sltLayoutDefinition* definition)
{
    if (m_pLink)
        m_pLink->Reset();
    else
        m_pLink = OX_NEW(E_POOL_SIM) ssfSurfaceOperationLink();
    if (m_pLink->Collect(definition))
        return true;
    OX_DELETE(m_pLink);
    m_pLink = nullptr;
    return false;
}

void ssfSurfaceOperation::GetReferencePoint(P3f& out)
{
    const oxVector<ssfSurfacePart*>& parts = GetParts();
    // Without a first part, out keeps the caller's value.
    if (!parts.empty() && parts[0])
        out = parts[0]->GetCentroid();
}
