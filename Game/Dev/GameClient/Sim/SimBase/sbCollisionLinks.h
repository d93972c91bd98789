#pragma once
// Which components carry a collision shape that the grid files: the entity
// position (component type 0) and the forest position (39), both position
// components.
class ceComponent;
class sclCollisionShape;

// The shape of a position component, or null (another type, or no shape).
sclCollisionShape* sbShapeOfPositionComponent(ceComponent* component);
