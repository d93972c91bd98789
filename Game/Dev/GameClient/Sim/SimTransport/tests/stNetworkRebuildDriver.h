#pragma once
// Rebuilds a changed piece of the road network in the order the transport
// manager keeps: tests hand it their lines and junctions and get back the
// sections, limits and heights the game would see after the change.
#include <vector>

#include "ceComponent.h"
#include "oxVector.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stJunctionOutline.h"
#include "stTransportManager.h"

struct stNetworkRebuildDriver
{
    std::vector<stCoTransportLine*> m_vpLines;
    std::vector<stCoTransportJunction*> m_vpJunctions;
    // Named the current rebuild list while the rebuild runs, when given.
    stTransportManager* m_pManager = nullptr;

    void Run()
    {
        if (m_pManager)
        {
            oxVector<ceComponent*> list;
            for (stCoTransportLine* line : m_vpLines)
                list.push_back(line);
            for (stCoTransportJunction* junction : m_vpJunctions)
                list.push_back(junction);
            m_pManager->SetRebuildList(list);
        }
        for (size_t i = m_vpLines.size(); i-- > 0;)
            m_vpLines[i]->ResetCutSections();
        for (stCoTransportJunction* junction : m_vpJunctions)
        {
            junction->UpdateGeometry();
            for (stCoTransportLine* line : LinesOf(*junction))
            {
                line->CheckTooShort();
                line->ConstrainJunctionHeights();
            }
        }
        for (stCoTransportJunction* junction : m_vpJunctions)
        {
            junction->UpdateHeight();
            sclBox2D box;
            if (stJunctionOutline* outline = junction->GetOutline())
                outline->Rebuild(box);
        }
        for (stCoTransportLine* line : m_vpLines)
            line->CutAtJunctions();
        for (size_t i = m_vpLines.size(); i-- > 0;)
        {
            m_vpLines[i]->BuildLayoutRuns();
            m_vpLines[i]->AssignSectionPatterns();
        }
        for (stCoTransportJunction* junction : m_vpJunctions)
            junction->NotifyMoved();
        if (m_pManager)
            m_pManager->ClearRebuildList();
    }

    // The junction's lines that take part in this rebuild, in its plug order.
    std::vector<stCoTransportLine*> LinesOf(const stCoTransportJunction& junction) const
    {
        std::vector<stCoTransportLine*> out;
        const stConnectorJunction* connector = junction.GetJunctionConnector();
        const u32 count = connector ? (u32)connector->GetAttachedPlugs().size() : 0;
        for (u32 i = 0; i < count; ++i)
        {
            stCoTransportLine* line = junction.GetPluggedLine(i);
            for (stCoTransportLine* own : m_vpLines)
                if (own == line)
                {
                    out.push_back(line);
                    break;
                }
        }
        return out;
    }
};
