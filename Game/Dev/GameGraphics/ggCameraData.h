#pragma once
// The per-camera data the camera manager keeps beside each camera: a counted list of entries,
// each of which registers its properties under the camera's name and is applied when the
// camera becomes active or stops being active. The graphics root builds one list per camera.
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxVector.h"

class mpBasePropertySet;

// One entry of a camera's data.
class ggCameraData : public oxRefCounted
{
public:
    // Adds the entry's tunable values to the set, under names that begin with the camera's.
    virtual void RegisterProperties(mpBasePropertySet* set, const oxString& cameraName) = 0;
    // active: the camera becomes the active one (true) or stops being it (false).
    virtual void Apply(bool active) = 0;
};
typedef oxRefPtr<ggCameraData> ggCameraDataPtr;

// Holds the landscape layer's view object, which every camera shares: it takes no per-camera
// settings, so both operations leave it as it is.
class ggViewObjectCameraData : public ggCameraData
{
public:
    explicit ggViewObjectCameraData(const oxRefPtr<oxRefCounted>& viewObject) : m_pViewObject(viewObject) {}
    void RegisterProperties(mpBasePropertySet*, const oxString&) override {}
    void Apply(bool) override {}
    const oxRefPtr<oxRefCounted>& GetViewObject() const { return m_pViewObject; }

private:
    oxRefPtr<oxRefCounted> m_pViewObject;
};

class ggCameraDataList : public oxRefCounted
{
public:
    // A null entry is not kept. Entries that are no camera data are kept (the list holds
    // them for their creator) but take no part in the two walks.
    void Add(const oxRefPtr<oxRefCounted>& entry);
    // Both walks go from the first entry to the last and hold a counted reference to each
    // entry for the length of its call.
    void RegisterProperties(mpBasePropertySet* set, const oxString& cameraName) const;
    void Apply(bool active) const;
    const oxVector<oxRefPtr<oxRefCounted>>& GetEntries() const { return m_vEntries; }

private:
    oxVector<oxRefPtr<oxRefCounted>> m_vEntries;
};
typedef oxRefPtr<ggCameraDataList> ggCameraDataListPtr;
