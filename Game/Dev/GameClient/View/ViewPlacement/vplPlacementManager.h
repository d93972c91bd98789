#pragma once
// The view-side manager through which the player places, destroys and upgrades
// things: it owns one tool per placement type, the one placement state, the
// terraforming manager, the Lua rules, the collision handler manager, the hub
// manager and the click guard; it opens a placement of a prototype, updates it
// every frame, prices it against the paying account, turns a valid click into a
// commit and re-opens or closes it. It reads the "Placement" and
// "LayerFeedbacks" sections of the placement rules file.
#include <functional>
#include <map>
#include <memory>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxString.h"
#include "oxVector.h"
#include "slvForestOperation.h"
#include "vplPlacementFeedbackSummary.h"
#include "vplPlacementState.h"

class ceEntity;
class ceEntityPrototype;
class cglTimeDesc;
class ctTagSearch;
class oxXML;
class oxXMLElement;
class sbCoBasePosition;
class sbPlacementRuler;
class scnFeedback;
class scnFeedbackDefinition;
class ssfOrientedRect;
class sclCollisionShape;
class slaLayerBase;
class ssfPolygon;
class stCoTransportJunction;
class vplHubManager;
class vplLandscapeTerraformingManager;
class vplPlacement;
class vplPlacementCollisionHandlerManager;
class vplPlacementLua;
class vplPsPlacingZone;
class vplGroundPicker;
struct sclBox2D;
struct vbViewContext;

// A collision shape the placement adds or removes, with its 2-D box.
struct vplPendingShape
{
    sclCollisionShape* m_pShape = nullptr;
    f32 m_fMinX = 0.f;
    f32 m_fMinY = 0.f;
    f32 m_fMaxX = 0.f;
    f32 m_fMaxY = 0.f;
};

// A feedback raised by the placement, with its entity. The transport manager's
// feedbacks are listed but stay its own (never released here).
struct vplPlacementFeedback
{
    scnFeedback* m_pFeedback = nullptr;
    ceEntity* m_pEntity = nullptr;
    bool m_bOwned = true;
};

class vplPlacementManager : public cmBaseManager, public cmManagerInstance<vplPlacementManager>
{
public:
    static constexpr const char* s_szInstanceName = "vplPlacementManager";
    static constexpr const char* s_szInstanceModule = "VIEWPLACEMENT";
    static constexpr const char* s_szRulesFile = "Data/Config/PlacementRules.cfg";
    // Delegates followed from one opening, at most.
    static constexpr s32 E_MAX_DELEGATE_DEPTH = 8;

    // Makes the tool of a type (tests hand recording tools); null keeps the base tool.
    typedef std::function<vplPlacement*(s32 type)> ToolFactory;
    // Says whether a placed object found in a box is kept.
    typedef std::function<bool(sclCollisionShape* object)> ObjectFilter;

    explicit vplPlacementManager(vbViewContext* context = nullptr, ToolFactory factory = nullptr);
    ~vplPlacementManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(vplPlacementManager)

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool Reset(s32 arg) override;

    // --- tools and state
    vplPlacement* GetPlacement(u32 index) const;
    u32 GetPlacementCount() const { return (u32)m_vpPlacement.size(); }
    vplPlacementState& GetState() { return m_State; }
    s32 GetCurrentPlacementType() const { return m_eCurrentPlacement; }
    bool IsActive() const { return m_State.m_bActive; }
    sbPlacementRuler* GetRuler() const { return m_pRuler; }
    vplPlacementLua* GetPlacementLua() const { return m_pLuaRules; }
    vplPlacementCollisionHandlerManager* GetCollisionHandlerManager() const { return m_pCollisionHandlers; }
    vplHubManager* GetHubManager() const { return m_pHubManager; }
    vplLandscapeTerraformingManager* GetTerraformingManager() const { return m_pTerraformingManager; }
    const vplPlacementFeedbackSummary& GetFeedbackSummary() const { return m_FeedbackSummary; }
    vplPlacementFeedbackSummary& GetFeedbackSummary() { return m_FeedbackSummary; }
    // The trees the current placement removes: priced, and cleared by the commit.
    slvForestOperation& GetTreeClearing() { return m_TreeClearing; }
    vplPsPlacingZone* GetOptionsSection() const { return m_pOptionsSection; }
    const oxXML* GetOptions() const { return m_pOptions; }
    // The tag search of the placement options; null when the options gave none.
    const ctTagSearch* GetOptionsTagRequest() const { return m_pOptionsTagRequest.get(); }
    bool IsClickBlocked() const;
    void SetClickGuardEnabled(bool enabled);
    const vplClickGuard* GetClickGuard() const { return m_pClickGuard; }
    void SetMouseRay(const vplPlacementRay* ray);
    const vplPlacementRay& GetLastRay() const { return m_LastRay; }

    // --- height and rotation
    void SetHeightOffset(f32 value);
    void AddHeightOffset(f32 delta) { SetHeightOffset(m_fHeightOffset + delta); }
    void SetSnapHeight(f32 value);
    f32 GetSnapHeight() const { return m_fSnapHeight; }
    void ResetHeightOffset();
    // The player's offset snapped to 0 and to minus the snap height (see the source).
    f32 GetCurrentHeightOffset() const;
    void SetRotationAngle(f32 value) { m_fRotationAngle = value; }
    void RotateBy(f32 x) { m_fRotationAngle += 0.01f * x; }
    f32 GetRotationAngle() const { return m_fRotationAngle; }
    // The offset the player asked for, before snapping.
    f32 GetHeightOffset() const { return m_fHeightOffset; }

    // --- opening and closing
    ceEntityPrototype* LoadPlacementPrototype(const char* fileName);
    void ApplyOptions(const char* text);
    bool OpenForPrototype(ceEntityPrototype* prototype);
    bool OpenForEntity(ceEntity* entity, s32 type);
    bool OpenPlacement(s32 type);
    void ClosePlacement();
    // How many times ClosePlacement ran: holders of what one placement showed drop it
    // when the count moved on.
    u32 GetCloseCount() const { return m_uCloseCount; }
    // The tool type for the state's entity: its CONSTRUCTION placement type, else
    // its PLACEMENT type, else BUILDING.
    s32 ChooseType() const;

    // --- per frame and input
    void Update(const cglTimeDesc& time);
    void Update(f32 elapsed);
    void OnMouseDownLeft(const vplPlacementRay& ray);
    void OnMouseUp();
    bool OnMouseDownRight();
    // The mode text to every tool; whether one took it.
    bool SetMode(const oxString& mode);
    bool UpdatePlacement(const vplPlacementRay* ray);
    bool Click(const vplPlacementRay* ray);
    // Placed: the entity the placement held before its last point was added (null: the
    // state's entity at the commit); the terraforming never destroys it.
    void CommitPlacement(const vplPlacementRay* ray, ceEntity* placed = nullptr);
    bool UpdateAndCommit(const vplPlacementRay* ray);
    void ComputePrice();
    // The price of a cost sum: 0 for a sum at or below 0 and for NaN, the integer
    // part of sum + 0.5, 0xFFFFFFFF for a sum too large for it.
    static u32 s_PriceOf(f64 sum);

    // --- existing entities
    bool DestroyEntity(ceEntity* entity, bool pay);
    bool UpgradeEntity(ceEntity* entity, const oxString& prototypeName);
    void DestroyEntityNow(ceEntity* entity);

    // --- services for the tools
    void CollectShapesInRect(const sclBox2D& rect, std::vector<sclCollisionShape*>& out);
    // The same over the oriented rectangle's bounding box.
    void CollectShapesInRect(const ssfOrientedRect& rect, std::vector<sclCollisionShape*>& out);
    bool AddPendingShape(sclCollisionShape* shape, bool removed);
    void RemovePendingShape(sclCollisionShape* shape);
    void ClearPendingShapes();
    // The placed objects (shapes with an entity) whose box meets the 2-D box, as the
    // placement would leave the city, that the filter keeps (all without one), each
    // appended once to out.
    void FindObjectsInBox(const sclBox2D& box, const ObjectFilter& filter, oxVector<sclCollisionShape*>& out);
    // Appends the position (a surface position, or the line of a joined zone road)
    // to the second queue when asked, else to the first, unless it is listed there
    // already (or null): true when appended.
    bool QueueSurface(sbCoBasePosition* surface, bool second);
    const oxVector<sbCoBasePosition*>& GetQueuedSurfaces(bool second) const { return m_vpQueuedSurfaces[second]; }
    // An entity changed its shape: the pending records of its shapes take their new boxes.
    void OnEntityChanged(ceEntity* entity);
    const oxVector<vplPendingShape>& GetAddedShapes() const { return m_vAddedShapes; }
    const oxVector<vplPendingShape>& GetRemovedShapes() const { return m_vRemovedShapes; }
    void AddEntityToDestroy(ceEntity* entity);
    void AddEntitiesToDestroy(const oxVector<ceEntity*>& entities);
    // An entity that the commit under way built besides the placed one (a
    // zone's houses): the ground the commit writes keeps it, as it keeps the placed one.
    void AddCommittedEntity(ceEntity* entity);
    const oxVector<ceEntity*>& GetCommittedEntities() const { return m_vCommittedEntities; }
    // The entities whose shapes really overlap the entity's shape; never the entity
    // itself, a flagged or a disabled one.
    void AddEntitiesUnderEntity(ceEntity* entity);
    // The trees of the forests near the entity's shape (its rectangle widened by
    // the ruler's forest collision distance) whose circle, the tree's radius
    // plus that distance, meets the shape join the tree-clearing record.
    void MarkTreesUnderEntity(ceEntity* entity);
    // The same with the shape's rectangle and the trees' circles widened by distance.
    void MarkTreesUnderEntity(ceEntity* entity, f32 distance);
    // The tree test of one forest entity's trees against a shape.
    void MarkTreesNearShape(const sclCollisionShape& shape, ceEntity* forest, f32 distance);
    // The trees of the forests under the outlines (an entity without a base-position shape,
    // such as a brush) whose circle, the tree's radius plus distance, meets one of them: each
    // tree joins the tree-clearing record once. The outlines are not null.
    void MarkTreesUnderOutlines(const oxVector<const ssfPolygon*>& outlines, f32 distance);
    // The commit's terrain write: the terraforming manager applies its updates and
    // the entities standing in the written areas, except the placed one, are listed
    // for destruction.
    void ApplyTerraforming(ceEntity* placed);
    // Every transport line among the network's touched pieces gets its road
    // landscape update and every junction among them its junction update,
    // handed to the terraforming manager; computed at once when asked.
    void AddNetworkLandscapeUpdates(bool computeNow);
    // The ground under a junction of the network's pending pieces, levelled at
    // its centre raised by the rules' road height offset; an update that
    // refuses the junction is dropped.
    void AddJunctionLandscapeUpdate(stCoTransportJunction& junction, bool computeNow);
    const oxVector<ceEntity*>& GetEntitiesToDestroy() const { return m_vEntitiesToDestroy; }
    void AddFeedback(scnFeedback* feedback, ceEntity* entity);
    void AddFeedbackFromXml(const char* text);
    void AddFeedbacks(const oxVector<scnFeedback*>& feedbacks);
    void RemoveFeedback(scnFeedback* feedback);
    void GetFeedbacks(oxVector<scnFeedback*>& out) const;
    const oxVector<vplPlacementFeedback>& GetFeedbackRecords() const { return m_vFeedbacks; }
    scnFeedback* NextFeedbackOfEntity(ceEntity* entity, u32& index) const;
    scnFeedbackDefinition* GetLayerFeedback(const slaLayerBase* layer) const;
    // The placement type text of the prototype's PLACEMENT section; "" when it does not load.
    oxString GetPlacementTypeName(const char* prototypeFile);

    // --- configuration
    // The "Placement" and "LayerFeedbacks" sections of a parsed rules document.
    void ReadRules(const oxXMLElement* document);
    bool ReadRulesFile(const char* path = s_szRulesFile);

    // The picker the tools turn rays into ground hits with (the cursor display's by default).
    void SetGroundPicker(std::unique_ptr<vplGroundPicker> picker);
    // The rules file Ignite reads (the shipped one by default).
    void SetRulesFile(const char* path) { m_sRulesFile = path ? path : ""; }

    oxString m_ExternRoadPrototype;
    oxString m_InternRoadPrototype;
    bool m_bZoneOverride = false;
    bool m_bTryUsingLastGoodRay = true;
    P3f m_InfluencePoint = P3f(0.f, 0.f, 0.f);
    bool m_bNetworkTerraformInUpdate = false;
    bool m_bAllTerraformInUpdate = false;

private:
    void CreateTools();
    // Step 2 of an update: the lists and records of the last update emptied.
    void ResetPreview();
    // Step 10 of an update: the elements of a project placement shown by their
    // tools, the valid ones first.
    void RefreshPreviewDisplay();
    void ReleaseFeedbacks();
    void CollectTransportFeedbacks(bool& error);
    void Debit(u32 price);
    f64 GetAvailableCash() const;
    vplPlacement* CurrentTool() const;
    bool UsesLuaRules(vplPlacement* tool) const;
    void PublishContext();

    s32 m_eCurrentPlacement = -1;
    oxXML* m_pOptions = nullptr;
    std::unique_ptr<ctTagSearch> m_pOptionsTagRequest;
    f32 m_fHeightOffset = 0.f;
    f32 m_fSnapHeight = 0.f;
    f32 m_fRotationAngle = 0.f;
    vplPlacementRay m_LastRay;
    std::map<const slaLayerBase*, scnFeedbackDefinition*> m_LayerFeedbacks;
    vbViewContext* m_pViewContext = nullptr;
    oxVector<vplPlacement*> m_vpPlacement;
    vplPlacementState m_State;
    sbPlacementRuler* m_pRuler = nullptr;
    vplLandscapeTerraformingManager* m_pTerraformingManager = nullptr;
    vplPlacementFeedbackSummary m_FeedbackSummary;
    slvForestOperation m_TreeClearing;
    vplHubManager* m_pHubManager = nullptr;
    oxVector<ceEntity*> m_vEntitiesToDestroy;
    oxVector<ceEntity*> m_vCommittedEntities;
    oxVector<vplPlacementFeedback> m_vFeedbacks;
    vplClickGuard* m_pClickGuard = nullptr;
    vplPlacementLua* m_pLuaRules = nullptr;
    oxVector<vplPendingShape> m_vAddedShapes;
    vplPsPlacingZone* m_pOptionsSection = nullptr;
    scnFeedbackDefinition* m_pNotEnoughMoneyFeedback = nullptr;
    oxVector<vplPendingShape> m_vRemovedShapes;
    oxVector<sbCoBasePosition*> m_vpQueuedSurfaces[2];
    vplPlacementCollisionHandlerManager* m_pCollisionHandlers = nullptr;
    vplPlacement* m_pPlaza = nullptr;
    vplPlacement* m_pTerraform = nullptr;
    vplPlacement* m_pBulldozer = nullptr;
    vplPlacement* m_pRoute = nullptr;
    std::unique_ptr<vplGroundPicker> m_pGroundPicker;
    ToolFactory m_fnToolFactory;
    oxString m_sRulesFile = s_szRulesFile;
    bool m_bTransportCallbackSet = false;
    s32 m_iDelegateDepth = 0;
    u32 m_uCloseCount = 0;
};
