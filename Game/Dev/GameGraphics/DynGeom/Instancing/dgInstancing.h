#pragma once
// The instance handle an instanced scene object holds: one world matrix in the batch of its
// mesh key, in the main or the shadow collection. Connect and Disconnect go through the
// controller under its lock. When the controller goes first it detaches every handle, so a
// later Disconnect or destructor finds nothing to leave.
#include <cstring>

#include "dgInstancingBatch.h"
#include "dgTShape.h"

class mshMesh;

class dgInstancing : public dgTShape<dgInstancingBatch>
{
public:
    dgInstancing() = default;
    ~dgInstancing() override;

    // Joins a batch of the key (leaving the current one first); false when no batch could
    // be had: the object must be drawn without instancing.
    bool Connect(const oxString& key, const mshMesh* mesh, bool shadow);
    void Disconnect();
    // Copies the matrix into the instance's record; reports an invisible instance and copies.
    // Inline for a visible instance: called for every one every frame.
    void SetWorldMatrix(const mmMatrix44& matrix)
    {
        // One look at the batch instead of the shape's checks. A connected handle always owns
        // the record at its position, since the controller detaches every handle before their
        // batches go.
        dgInstancingBatch* batch = GetBatch();
        if (dgInstanceRecord* record = batch ? batch->GetVisibleGeometryAt(GetHandle().GetGeometryIndex()) : nullptr)
            std::memcpy(record->m_afMatrix, &matrix, sizeof(record->m_afMatrix));
        else
            SetHiddenWorldMatrix(matrix);
    }
    // SetVisible(true) then SetWorldMatrix(matrix), the usual show (the record already first
    // among the invisible ones, as when a frame shows its instances in the order of the frame
    // before) in one look at the batch.
    void ShowWithWorldMatrix(const mmMatrix44& matrix)
    {
        dgInstancingBatch* batch = GetBatch();
        if (dgInstanceRecord* record = batch ? batch->ShowNextInOrder(GetHandle()) : nullptr)
        {
            std::memcpy(record->m_afMatrix, &matrix, sizeof(record->m_afMatrix));
            return;
        }
        SetVisible(true);
        SetWorldMatrix(matrix);
    }
    bool IsBatchable() const { return GetBatch() != nullptr; }
    bool IsShadow() const { return m_bShadow != 0; }

private:
    friend class dgInstancingCtrl;
    void Detach() { ForgetBatch(); }
    // The matrix of an instance that is not visible: reported, and copied when it holds a
    // record.
    void SetHiddenWorldMatrix(const mmMatrix44& matrix);

    u8 m_bShadow = 0;
};
