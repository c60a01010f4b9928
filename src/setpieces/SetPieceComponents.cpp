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
    registry.add<SimpleVehicle>("SimpleVehicle");
    registry.add<BurstTire>("BurstTire");
    registry.add<CarBackupManager>("CarBackupManager");
    registry.add<LimoHandler>("LimoHandler");
    registry.add<Drone>("Drone");
    registry.add<chopperScript>("chopperScript");
    registry.add<ChopperWingsRotator>("ChopperWingsRotator");
}
