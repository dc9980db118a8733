#pragma once
// The piece templates every level track is laid from, built once per gameplay scene under an
// inactive holder and cloned by the track generators. Numbers in an order string count from
// 1 in these lists: start 1; middles 1 flat, 2 ramp up, 3 kicker, 4 ramp down, 5 narrow,
// 6 long gap, 7 big kicker, 8 drop-off; ends 1 finish, 2 finish under an arch.
//
// Gaps and height steps are chosen for the vehicles' real jumps: pieces that leave the car
// flying level (flat, narrow, ramp down) step down to the next piece, never up, so a car
// that drops a little over the gap lands on top of the next road rather than against its
// face; kickers throw it far enough to clear their wider gaps at 65 km/h and more.

#include <string>
#include <vector>

#include "content/LevelLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sr {

struct TrackPieceSet {
    std::vector<Ref<GameObject>> starts;
    std::vector<Ref<GameObject>> middles;
    std::vector<Ref<GameObject>> ends;
    std::vector<Ref<GameObject>> backgrounds;
    Ref<GameObject> coin;        // a single coin
    Ref<GameObject> checkpoint;  // the checkpoint gate with its two poles
};

// The counts the level file is checked against.
PieceCounts track_piece_counts();

// "start", "middle" or "end" name and kind of an order entry, for descriptions.
const char* middle_piece_kind(int number);  // 1-based; "?" outside

// Where the car stands on the start piece, in the anchor's frame (z forward), and the road
// height over which a car's origin rests is the vehicle's own.
inline constexpr float kStartSpawnZ = 10;
// Where the finish line crosses the end piece.
inline constexpr float kFinishLineZ = 25;
// Height of the background row under the start piece.
inline constexpr float kGroundDepth = 40;

TrackPieceSet build_track_pieces(World& w, Transform& holder);

// Parts that other templates reuse.
GameObject& make_coin(World& w, Transform& parent, const std::string& name, Vec3 local);
GameObject& make_checkpoint(World& w, Transform& parent, const std::string& name, Vec3 local,
                            float width);

}  // namespace sr
