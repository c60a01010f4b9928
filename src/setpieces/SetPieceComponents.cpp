/*
 * Hands the vehicle, tire, drone and helicopter component types to the registry passed in, one add
 * call per type. It keeps no state of its own, so what it did lives in that registry.
 */
#include "setpieces/SetPieceComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "setpieces/BurstTire.hpp"
#include "setpieces/CarBackupManager.hpp"
#include "setpieces/ChopperWingsRotator.hpp"
#include "setpieces/Drone.hpp"
#include "setpieces/LimoHandler.hpp"
#include "setpieces/SimpleVehicle.hpp"
#include "setpieces/chopperScript.hpp"

void registerSetPieceComponents(platform::Registry& registry) {
    registry.add<SimpleVehicle>();
    registry.add<BurstTire>();
    registry.add<CarBackupManager>();
    registry.add<LimoHandler>();
    registry.add<Drone>();
    registry.add<chopperScript>();
    registry.add<ChopperWingsRotator>();
}
