/*
 * Searches a transform's descendants recursively, finishing one child's whole subtree before
 * trying the next.
 */
#include "util/TransformEx.hpp"

using namespace platform;

Transform* TransformEx::FirstChildOrDefault(const Transform& parent, const std::function<bool(Transform&)>& predicate) {
    if (!predicate) return nullptr;
    for (Transform* child : parent.children()) {
        if (!child) continue;
        // Tested before its own children, so a matching parent wins.
        if (predicate(*child)) return child;
        if (Transform* found = FirstChildOrDefault(*child, predicate)) return found;
    }
    return nullptr;
}
