#pragma once
// The list of every building display component (type 19), kept in the order the components were
// enabled, saved with the city and told of the view's edit-mode changes: buildings whose DISPLAY
// section is edit-mode-only are shown only in edit mode. The building display manager creates it
// in its Init, forwards its life cycle to it and deletes it in its Exit.
#include "ceComponentManager.h"
#include "oxVector.h"

class cglTimeDesc;
class cbSerializeTag;
class dbCoBuildingDisplay;

class dbBuildingDisplayContainer : public ceComponentManager
{
public:
    enum : s32
    {
        // The view state manager's broadcast when its edit-mode flag changes (param: the flag).
        E_NOTIFY_EDIT_MODE = 30,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    dbBuildingDisplayContainer(); // name "dbBuildingDisplayContainer"
    ~dbBuildingDisplayContainer() override;

    // Edit-mode changes: each listed display of an edit-mode-only building is shown with the
    // flag. Empty entries (left by a load whose references did not resolve) are passed over.
    void OnNotify(s32 type, s32 param, void* data) override;
    // A chunk of version 0 holding, for a save whose header value is 0, the count of the list and
    // a 4-byte reference per entry; nothing inside for any other header value.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override;
    // A full reset (0) empties the list.
    bool Reset(s32 partial) override;
    // Building display components join the list at its end.
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    // A listed building display leaves: the last entry takes its place (for each entry of it).
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;
    // The tick of the building display manager (nothing here).
    virtual void Update(const cglTimeDesc& time);

    const oxVector<dbCoBuildingDisplay*>& GetBuildingDisplays() const { return m_vpBuildingDisplays; }

    // The count and the references, read or written. On read the count may not claim more
    // references than the bytes left in the chunk: an Error names the owner and the load fails
    // with the list emptied.
    bool SerializeList(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag, const char* owner);

protected:
    // The display's place in the list, or the list's size when it is not there.
    u32 Find(const dbCoBuildingDisplay* display) const;
    // The entry goes and the last one moves into its place.
    void RemoveByMovingLast(u32 index);
    // The entry goes and those after it move up one place.
    void RemoveKeepingOrder(u32 index);

    oxVector<dbCoBuildingDisplay*> m_vpBuildingDisplays;
};
