#pragma once
// A component that owns a laid road piece the road frame draws and picks like a line's section
// pieces: the editor display component of a road object of the edited layout. That component
// stands in the room of the editor objects, above the transport display, which reaches the piece
// through this.
class dtRoadMeshInstance;

class dtRoadPieceOwner
{
public:
    // The laid piece; null while none is.
    virtual dtRoadMeshInstance* GetRoadPiece() const = 0;

protected:
    virtual ~dtRoadPieceOwner() = default;
};
