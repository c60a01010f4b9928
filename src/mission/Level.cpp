#include "mission/Level.hpp"

#include "mission/Chapter.hpp"

void Level::describe(platform::TypeBuilder<Level>& t) {
    t.field("name", &Level::name)
        .field("objective", &Level::objective)
        .field("rewardCoins", &Level::rewardCoins)
        .field("requiredGun", &Level::requiredGun)
        .field("enemiesToKill", &Level::enemiesToKill)
        .field("built", &Level::built);
}

void Chapter::describe(platform::TypeBuilder<Chapter>& t) {
    t.field("name", &Chapter::name).field("levels", &Chapter::levels);
}
