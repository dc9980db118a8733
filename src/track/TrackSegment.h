#pragma once
// Sits on the root of every track piece template (start, middle, end and background pieces)
// and tells the generator where the piece ends, how far and how high the next piece may go,
// and which optional children (checkpoint, fuel, coins) it may switch.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace sr {

class Text;

class TrackSegment : public Component {
  public:
    int segmentID = 0;  // 1-based number of this piece's own template in trackSegments
    float segmentLength = 0;
    Ref<Transform> segmentEndPoint;
    Ref<GameObject> checkPointObject;
    Ref<GameObject> FuelContainer;
    Ref<GameObject> coinsContainer;
    Vec2 nextSegmentDistanceMinMax{0, 75};  // gap after this piece
    Vec2 nextSegmentHeightMinMax{-50, 50};  // vertical step of the piece after this one
    Ref<Transform> startSegmentBGHeightReference;
    Ref<Text> startSegLevelNumberTextRef;
    bool resetOnCheckpoint = false;
    Ref<GameObject> instantFuelTank;  // template placed by AddFuel
    float yOffsetCheckpoint = 5;
    bool isCheckpointEnabled = false;
    bool isFuelAvailable = false;

    // Authoring: the distance from the piece's origin to its end point.
    void SetLength();
    // Authoring: places a fuel pick-up above the checkpoint, under the piece's first child.
    void AddFuel();

    static void bind(OperationTable<TrackSegment>& ops);
};

}  // namespace sr
