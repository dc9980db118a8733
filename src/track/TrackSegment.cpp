/*
 * Measures a track piece from its origin to its end point, and hangs a fuel pick-up on it at a
 * height taken from the checkpoint.
 */
#include "track/TrackSegment.h"

#include "platform/core/World.h"

namespace sr {

void TrackSegment::SetLength() {
    segmentLength = distance(transform().position(), segmentEndPoint->position());
}

void TrackSegment::AddFuel() {
    Transform& holder = transform().child(0);
    GameObject& fuel = world().instantiate(*instantFuelTank, &holder);
    FuelContainer = fuel;
    fuel.transform().set_local_rotation(Quat::euler(90, 0, 0));
    // With the checkpoint at local height 1, an offset of 5 puts the fuel at 6.
    float y = checkPointObject->transform().local_position().y;
    fuel.transform().set_local_position({0, y + yOffsetCheckpoint, 0.7f});
}

void TrackSegment::bind(OperationTable<TrackSegment>& ops) {
    ops.add("SetLength", &TrackSegment::SetLength).add("AddFuel", &TrackSegment::AddFuel);
}

}  // namespace sr
