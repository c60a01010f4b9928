#pragma once
// A wrecking ball or a crane's load that hangs still until a shot lets it fall.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class DropHeavyObject : public platform::Behaviour {
public:
    static void describe(platform::TypeBuilder<DropHeavyObject>& t);

    void DropWreckingBall();
};
