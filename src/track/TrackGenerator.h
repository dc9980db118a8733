#pragma once
// Lays a level's elevated track from piece templates: a start piece, middle pieces and an end
// piece along each anchor's forward axis, with a random gap and a random height step at every
// junction, coins on every Nth middle piece, one checkpoint and one fuel pick-up in the middle
// of the track, and a row of background pieces alongside.
//
// Which templates make up a track is an order string: comma-separated template numbers, each
// a 16-bit signed integer (blanks around it tolerated); an empty entry still counts. Content
// errors (a bad level number or entry, a missing template or end point) stop the build where
// they are met, with the pieces already laid left in place.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace sr {

class TrackSegment;

class TrackGenerator : public Component {
  public:
    bool usePredefinedGeneration = false;
    std::string levelsDataFileName = "LevelsTracksData";
    bool generateCoins = true;
    int segmentsbeforeEachCheckpoint = 1;
    std::vector<std::string> predefinedTrackOrders;
    std::vector<std::string> predefinedBonusTrackOrders;
    bool generateAtStart = false;
    std::vector<Ref<GameObject>> backgroundSegments;
    std::vector<Ref<GameObject>> startSegments;
    std::vector<Ref<GameObject>> trackSegments;
    std::vector<Ref<GameObject>> trackSegmentsBonus;
    std::vector<Ref<GameObject>> endSegments;
    int numberOfSegments = 10;
    Vec2 distanceBetweenSegmentsMinMax{0, 75};
    Vec2 segmentHeightVariationMinMax{-50, 50};
    std::vector<Ref<GameObject>> trackContainers;
    bool useContainerAsWorldSpaceReference = true;
    Ref<TrackSegment> currentStartSegment;
    Ref<TrackSegment> currentEndSegment;
    std::vector<Ref<GameObject>> generatedTrackObjects;
    std::vector<Ref<GameObject>> generatedbonusTrackObjects;
    int LevelPredefined = 0;
    int BonusLevelPredefined = 0;

    void awake() override;
    void start() override;

    void GenerateTrackPredefinedAtRuntime(int levelNumber);
    void GenerateBonusTrackPredefinedAtRuntime(int LevelNo);
    void GenerateTrackPredefined();
    void GenerateBonusTrackPredefined();
    void GenerateTrack();
    void CheckIfHasCheckPoint();
    void CheckIfHasFuelTank();
    void ResetGeneratedTrackSegments();

    static void bind(OperationTable<TrackGenerator>& ops);

    // Splits an order string at commas (empty entries kept) and reads one entry; exposed for
    // tests and level validation. read_entry throws ContentFault for anything that is not a
    // 16-bit signed integer.
    static std::vector<std::string> split_order(const std::string& order);
    static int read_entry(const std::string& entry);

  private:
    struct Plan;
    void build(const Plan& plan);
    int random_track_counter_ = 0;  // GenerateTrack never resets its naming counter
    Fresh<bool> revive_start_;      // the scene was loaded by a revive
};

}  // namespace sr
