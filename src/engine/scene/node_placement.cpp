/*
 * Works out where a node stands in the world from its anchored offset, turn and scale, its anchors
 * and its parent. World matrix and size are cached: Invalidate marks a whole subtree stale, and
 * Recompute fills both in from the parent's. Rotation and scale are also carried up the parent
 * chain apart from the matrix, so that setters taking world values can be turned back into local
 * ones.
 */
#include "engine/scene/node.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Pelagrin {

namespace {

// The matrix is Y * X * Z * scale, so a point is scaled first, then turned about z, x and y, then
// moved. Scaling the columns equals multiplying by a scale matrix on the right.
glm::mat4 Compose(Vec3 position, Vec3 degrees, Vec3 scale) {
    glm::mat4 matrix(1);
    if (degrees.y != 0)
        matrix = glm::rotate(matrix, degrees.y * DegreesToRadians, Vec3(0, 1, 0));
    if (degrees.x != 0)
        matrix = glm::rotate(matrix, degrees.x * DegreesToRadians, Vec3(1, 0, 0));
    if (degrees.z != 0)
        matrix = glm::rotate(matrix, degrees.z * DegreesToRadians, Vec3(0, 0, 1));
    matrix[0] *= scale.x;
    matrix[1] *= scale.y;
    matrix[2] *= scale.z;
    matrix[3] = Vec4(position, 1);
    return matrix;
}

/// Under an odd number of mirrors, a turn one way shows as a turn the other.
float Handedness(const Node* node) {
    return node && node->WorldScale().x * node->WorldScale().y < 0 ? -1.0f : 1.0f;
}

}

void Node::Invalidate() {
    // A stale node has only stale descendants, because refreshing one refreshes its ancestors first.
    if (std::exchange(_stale, true))
        return;
    for (const Ref<Node>& child : _children)
        child->Invalidate();
}

void Node::Recompute() const {
    const glm::mat4 local = Compose(LocalPosition(), _rotation, _scale);
    _world = _parent ? _parent->WorldMatrix() * local : local;
    // WorldMatrix() on the line above has refreshed the parent, so its _size can be read directly.
    // A parent 200 wide, anchors 0.25 and 0.75 and a delta of 10 give 10 + 200 * 0.5 = 110.
    _size = _parent ? _sizeDelta + _parent->_size * (_anchorMax - _anchorMin) : _sizeDelta;
    _stale = false;
}

Vec2 Node::AnchorPoint() const {
    if (!_parent)
        return Vec2(0);
    // Measured from the parent's pivot, which is its origin: in a parent 200 wide with pivot 0.5,
    // both anchors at 1 give 200 * (1 - 0.5) = 100, the right edge.
    return _parent->Size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot - _parent->_pivot);
}

Vec3 Node::LocalPosition() const {
    return _anchoredPosition + Vec3(AnchorPoint(), 0);
}

void Node::SetLocalPosition(Vec3 position) {
    Change(_anchoredPosition, position - Vec3(AnchorPoint(), 0));
}

void Node::SetPosition(Vec3 position) {
    SetLocalPosition(_parent ? _parent->WorldToLocal(position) : position);
}

float Node::Angle() const {
    return _parent ? _parent->Angle() + Handedness(_parent) * _rotation.z : _rotation.z;
}

void Node::SetAngle(float degrees) {
    // Handedness is 1 or -1 and so undoes itself. Under a mirrored parent at 30, asking for 50
    // stores -1 * 20 = -20, which Angle reads back as 30 + 20.
    SetLocalAngle(_parent ? Handedness(_parent) * (degrees - _parent->Angle()) : degrees);
}

Vec3 Node::WorldScale() const {
    return _parent ? _parent->WorldScale() * _scale : _scale;
}

Vec3 Node::WorldToLocal(Vec3 point) const {
    glm::mat4 world = WorldMatrix();
    // Flat things are often scaled to nothing in depth, which must not lose their place in the plane.
    if (Vec3(world[2]) == Vec3(0))
        world[2].z = 1;
    // A matrix that is still flat has no inverse, so only the offset from the node is given,
    // without turn or scale.
    if (glm::determinant(world) == 0)
        return point - Position();
    return glm::inverse(world) * Vec4(point, 1);
}

void Node::SetAnchors(Vec2 min, Vec2 max) {
    Change(_anchorMin, min);
    Change(_anchorMax, max);
}

void Node::SetOffsets(Vec2 min, Vec2 max) {
    SetSizeDelta(max - min);
    // The size delta must be set first, as it is read here: offsets 10 and 30 with pivot 0.5 give
    // a delta of 20 and a position of 20.
    SetAnchoredPosition(min + _sizeDelta * _pivot);
}

Rect Node::LocalRect() const {
    const Vec2 size = Size();
    return {-size.x * _pivot.x, -size.y * _pivot.y, size.x, size.y};
}

Rect Node::WorldRect() const {
    const Rect rect = LocalRect();
    Vec2 min(INFINITY);
    Vec2 max(-INFINITY);
    // All four corners are needed, since a turned node can have its extremes at any of them.
    for (Vec2 corner : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 0), Vec2(1, 1)}) {
        const Vec2 point = LocalToWorld(Vec3(rect.Min() + rect.Size() * corner, 0));
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    return Rect::FromMinMax(min, max);
}

}
