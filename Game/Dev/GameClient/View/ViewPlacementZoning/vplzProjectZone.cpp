/*
 * Tracks which child of the zone is being placed, leaving the child list itself to the base class.
 * The open pointer is dropped before any base call that may give the element back, so it never
 * outlives the child.
 */
#include "vplzProjectZone.h"

#include "vplzCoProjectZone.h"

vplzProjectZone::vplzProjectZone(vplzCoProjectZone* component) : m_pComponent(component) {}

vplzProjectZone::~vplzProjectZone() = default;

vplzCoZone* vplzProjectZone::GetComponent() const { return m_pComponent; }

bool vplzProjectZone::OpenElement(vplzPlacementSurface* element)
{
    AddSurface(element);
    m_pOpenElement = element;
    return true;
}

bool vplzProjectZone::CloseElement()
{
    if (!m_pOpenElement)
        return false;
    vplzPlacementSurface* element = m_pOpenElement;
    m_pOpenElement = nullptr;
    RemoveSurface(element);
    return true;
}

bool vplzProjectZone::Clear()
{
    // The open element is one of the children the base gives back.
    m_pOpenElement = nullptr;
    return vplzZoneTool::Clear();
}

bool vplzProjectZone::Finish()
{
    m_pOpenElement = nullptr;
    return vplzZoneTool::Finish();
}
