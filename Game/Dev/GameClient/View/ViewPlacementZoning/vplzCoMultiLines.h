#pragma once
// The zone component of a multi-lines zone (VPLZCOMULTILINES): a zone component bound to its own
// pool, found on its entity as a zone component. It owns the multi-line parameters and the
// multi-lines tool that lays the line.
#include "vplzCoZone.h"
#include "vplzPsMultiLines.h"

class vplzMultiLines;

class vplzCoMultiLines : public vplzCoZone
{
public:
    enum : s32
    {
        E_KIND_TYPE = 52, // VPLZCOMULTILINES
    };

    vplzCoMultiLines() : vplzCoZone("VPLZCOMULTILINES") {}

    // The base's; then the tool, and the parameters from the zone prototype.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The line and begin groups emptied, then the base's (which deletes the tool).
    bool OnDestroy() override;
    // The tool lays the line on the points; the error flag takes the tool's outcome. A line
    // laid without error adds the foundation warning of its path, when it has one, to the
    // feedbacks. False (and nothing else changes) without a tool or when the tool cannot lay it.
    bool Update(const oxVector<P3f>& points) override;
    // The base's check and every preview of the tool valid.
    bool Validate(vplPlacementState& state) override;

    vplzPsMultiLines& GetParams() { return m_PsMultiLines; }
    vplzMultiLines* GetTool() const;
    // Whether the last Update left every preview of the tool valid.
    bool IsValid() const { return m_bValid; }

private:
    void AddFoundationFeedback();

    vplzPsMultiLines m_PsMultiLines;
    bool m_bValid = false;
};
