#pragma once
// Which components carry a collision shape that the grid files: the entity
// position (component type 0) and the forest position (39).
class ceComponent;
class sclCollisionShape;

// The shape of a position component, or null (another type, or no shape).
sclCollisionShape* sbShapeOfPositionComponent(ceComponent* component);

// Set by the position components: their shape, given a component of type 0 or 39.
typedef sclCollisionShape* (*sbPositionShapeReader)(ceComponent* component);
void sbSetPositionShapeReader(sbPositionShapeReader reader);
