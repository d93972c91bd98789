#pragma once
// A road piece of the edited layout: the LINEAR entry copied, one road mesh entry made from the
// copy and the one piece laid from it. The piece is drawn and picked by the transport display
// through a road node that hangs under the object's root and names the editor display component
// as its owner, so the road frame finds the piece from the node like a line's section pieces.
#include <memory>

#include "deObjectBase.h"

class dsNodeUserData;
class dtPsRoadMesh;
class dtRoadMeshInstance;
class sltLayoutEntryLinear;

class deRoadMesh : public deObjectBase
{
public:
    deRoadMesh();
    ~deRoadMesh() override;

    // The base owner, then the road mesh entry, the piece and the road node (made once).
    void SetOwner(ceComponent* owner) override;
    // While attached: the entry copied, its position taken into the object's frame and the piece
    // laid again when the road mesh entry accepts the copy.
    void UpdateFromEntry(s32 flag, sltLayoutEntry* entry) override;
    bool Destroy() override;

    // The piece the road frame draws and picks; null until a copy was accepted.
    const dtRoadMeshInstance* GetPiece() const { return m_bPlaced ? m_pPiece.get() : nullptr; }
    dtRoadMeshInstance* GetPiece() { return m_bPlaced ? m_pPiece.get() : nullptr; }
    const sgNodePtr& GetRoadNode() const { return m_ptrRoadNode; }
    u32 GetBuildCount() const { return m_uBuilds; }

private:
    void DestroyRoadNode();

    std::unique_ptr<sltLayoutEntryLinear> m_pCopy;
    std::unique_ptr<dtPsRoadMesh> m_pRoadMesh;
    std::unique_ptr<dtRoadMeshInstance> m_pPiece;
    sgNodePtr m_ptrRoadNode;
    dsNodeUserData* m_pRecord = nullptr;
    bool m_bPlaced = false;
    u32 m_uBuilds = 0;
};
