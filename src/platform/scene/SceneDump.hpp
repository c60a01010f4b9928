#pragma once
// What a scene or prefab builds, as text a designer or a reviewer can read and diff:
//
//   Canvas/HUD/FireButton
//     name "FireButton", tag "FireButton", layer 5, active true
//     position [-220, 210, 0], rotation quat[0, 0, 0, 1], scale [1, 1, 1]
//     RectTransform, enabled true
//       anchorMax: [1, 0]
//       ...
//     Button, enabled true
//       onPointerDown: [Canvas#GamePlayUIManager.ButtonDown(object "Canvas/HUD/FireButton")]
//
// One block per object, depth first in child order; every component in its order on the object
// with every field its type describes (sorted by name), defaults included, so the text follows new
// fields by itself. References are written as paths from the dumped roots, assets by the name
// they were loaded by, scene events as their bindings. Numbers are the shortest text that reads
// back as the same value, so two dumps differ exactly where the built objects differ.
#include <string>
#include <vector>

namespace platform {

class GameObject;

// Dumps the trees under `roots`, in order. Paths start at the roots; a name that several siblings
// share gets its index among them ("Row[1]").
std::string dumpObjectTrees(const std::vector<const GameObject*>& roots);

}  // namespace platform
