#pragma once
// The building editor's component of the prototype being edited (EBCOEDITEDPROTOTYPE):
// its models, fundament, collision shape, transport-line size and layout files. It shows
// the model (or its placeholder) and a flat base box under it scaled to the footprint last
// set, loads these values from a design file and writes them back into it. Its values live
// only while the editor runs: a save holds none of them.
#include <vector>

#include "ceComponent.h"
#include "mmPnt.h"
#include "oxString.h"

class ceEntityPrototype;
class doBuilding;
class doGraphNode;
class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;

class ebCoEditedPrototype : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 20, // EBCOEDITEDPROTOTYPE
    };
    // The model of the base box: a unit box centred on the origin.
    static constexpr const char* s_szBaseModel = "Data/Gfx/Editor/base.sgbin";

    ebCoEditedPrototype();
    ~ebCoEditedPrototype() override;

    // Nothing is read from the prototype at creation.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The layout files cleared, both display objects destroyed.
    bool OnDestroy() override;
    void OnEnable(bool enable) override;
    // Writes and reads nothing; always true.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The class property set bound to this component.
    mpIterator& GetProperties(mpIterator& out);
    mpProperty* GetProperty(const char* path);
    static mpPropertySet<ebCoEditedPrototype>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<ebCoEditedPrototype>& set);
    static mpPropertySet<ebCoEditedPrototype>* ms_pPropertySet;

    // Loads (save false) the design file at the path into the component, or writes the
    // component back into it (save true). Only a relative path below "Data/Design" is taken;
    // any other is refused with an Error. A load fails when the prototype or its file does
    // not read, a save when nothing is loaded or the file is not a readable design file.
    bool SerializeFile(const oxString& path, bool save);
    // The model and placeholder paths of the property file at the path (empty: none).
    void LoadDisplay(oxString path);
    // false shows the model path, true the placeholder path; nothing while a file is serialized.
    void SetDisplayMode(bool placeholder);
    void ReloadDisplay();
    void SetCollisionShapeDimension(const P2f& dimension);
    void SetTransportLineDimension(f32 width, f32 length);
    // Appends the path; a missing file is first written from the template layout when one is
    // named. A path outside "Data/Design" is refused with an Error.
    void AddLayoutFile(const oxString& path, const oxString& templateName);
    void RemoveLayoutFile(const oxString& path);
    void ClearLayoutFiles();

    // Whether a path names a file the editor may write: relative, below "Data/Design", no "..".
    static bool s_IsEditablePath(const char* path);

    // Property accessors.
    const oxString& GetDisplayModel() const { return m_strDisplayModel; }
    void SetDisplayModel(const oxString& path);
    const oxString& GetPlaceholder() const { return m_strPlaceholder; }
    void SetPlaceholder(const oxString& path);
    const oxString& GetFundamentModel() const { return m_strFundamentModel; }
    void SetFundamentModel(const oxString& path) { m_strFundamentModel = path; }
    const bool& GetFundamentUse() const { return m_bFundamentUse; }
    void SetFundamentUse(bool use) { m_bFundamentUse = use; }
    f32 GetCollisionShapeHeight() const { return m_fCollisionShapeHeight; }
    void SetCollisionShapeHeight(f32 height) { m_fCollisionShapeHeight = height; }
    const P2f& GetCollisionShapeDimension() const { return m_vCollisionShapeDimension; }
    const P2f& GetTransportLineDimension() const { return m_vTransportLineDimension; }
    void SetTransportLineDimensionP2(const P2f& dimension) { SetTransportLineDimension(dimension.x, dimension.y); }
    bool GetUndefinedAdjustHeight() const { return m_bUndefinedAdjustHeight; }

    const std::vector<oxString>& GetLayoutFiles() const { return m_vLayoutFiles; }
    bool GetDisplayMode() const { return m_bDisplayMode; }
    ceEntityPrototype* GetEditedPrototype() const { return m_pEditedPrototype; }
    doBuilding* GetModelObject() const { return m_pModel; }
    doGraphNode* GetBaseObject() const { return m_pBase; }

protected:
    bool LoadFile(const oxString& path);
    bool SaveFile(const oxString& path);
    void DestroyModel();
    void DestroyBase();
    void MakeBase(const P3f& position, const P3f& scale);
    s32 GetSceneIndex() const;

    std::vector<oxString> m_vLayoutFiles;
    oxString m_strDisplayModel;
    oxString m_strPlaceholder;
    P2f m_vCollisionShapeDimension{0.0f, 0.0f};
    f32 m_fCollisionShapeHeight = 40.0f;
    P2f m_vTransportLineDimension{0.0f, 0.0f};
    bool m_bDisplayMode = false;
    bool m_bBusy = false;
    bool m_bUndefinedAdjustHeight = false;
    oxString m_strFundamentModel;
    bool m_bFundamentUse = true;
    ceEntityPrototype* m_pEditedPrototype = nullptr;
    doBuilding* m_pModel = nullptr;
    doGraphNode* m_pBase = nullptr;
};
