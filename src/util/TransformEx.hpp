#pragma once
#include <functional>

#include "platform/core/Transform.hpp"

struct TransformEx {
    // The first descendant (depth first, children in order; not the transform itself) that
    // satisfies the predicate; null when none does.
    static platform::Transform* FirstChildOrDefault(const platform::Transform& parent,
                                                    const std::function<bool(platform::Transform&)>& predicate);
};
