/*
 * Lays a track by chaining piece templates end to end from each anchor in trackContainers. The
 * public Generate methods only fill in a Plan; build does the work, moving a cursor from one
 * piece's end point to the next and drawing gaps, height steps and some pieces from the shared
 * Random. Pieces of the predefined builds are recorded in a list, which the checkpoint and fuel
 * choices and the later reset work on. Because the draws come in a fixed order, restoring the
 * saved random state before a build repeats the layout, and adding or moving a draw changes it.
 */
#include "track/TrackGenerator.h"

#include <charconv>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "state/Statics.h"
#include "track/TrackSegment.h"

namespace sr {

using TemplateList = std::vector<Ref<GameObject>>;

// One description serves the five builds; they differ only in where their pieces come from
// and what they do around the laying.
struct TrackGenerator::Plan {
    // Entry takes the template number written in the order; Random ignores that number and draws
    // from middles.
    enum class Pick { Entry, Random };
    const std::vector<std::string>* orders = nullptr;  // none: the random build
    int order_index = 0;
    Pick ends = Pick::Entry;                // first and last piece: by entry, or random
    const TemplateList* middles = nullptr;  // also the source of random first/last pieces
    // Affects middle entries only: "4" means index 3 with base 1 and index 4 with base 0. First
    // and last entries, when read, are 1-based in either case.
    int entry_base = 1;                     // 1-based or 0-based middle entries
    bool random_middles = false;            // numberOfSegments random middle pieces
    TemplateList* laid = nullptr;           // the list to fill, if any
    std::string root_name;                  // empty: each piece goes under its anchor
    bool full_build = true;                 // background row, coins, start/end references
    bool checkpoint_choice = false;
    bool fuel_choice = false;
    int* counter = nullptr;  // naming counter kept across builds
};

// Keeps empty entries and returns at least one: "3,,2" gives "3", "" and "2", and an empty order
// gives a single empty entry. That is why build may look at front() without a size test.
std::vector<std::string> TrackGenerator::split_order(const std::string& order) {
    std::vector<std::string> entries;
    std::size_t from = 0;
    while (true) {
        std::size_t comma = order.find(',', from);
        entries.push_back(
            order.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return entries;
}

// Accepts one whole number with blanks around it, so " +7 " gives 7. An empty entry, trailing
// characters as in "3x", or a value beyond 16 bits such as "40000" raises ContentFault.
int TrackGenerator::read_entry(const std::string& entry) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = entry.size();
    while (b < e && blank(entry[b])) ++b;
    while (e > b && blank(entry[e - 1])) --e;
    const char* first = entry.data() + b;
    const char* last = entry.data() + e;
    if (first != last && *first == '+') ++first;  // from_chars takes '-' but not '+'
    std::int16_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The ptr test is what rejects "3x", since from_chars stops after the 3 and reports success.
    if (first == last || ec != std::errc() || ptr != last)
        throw ContentFault("track order entry \"" + entry + "\" is not a 16-bit integer");
    return value;
}

namespace {
Ref<GameObject> pick_random(const TemplateList& list, const char* what) {
    return at(list, Random::index(static_cast<int>(list.size())), what);
}

float random_in(Vec2 range) {
    return Random::range(range.x, range.y);
}

// Every template used in a track must carry a TrackSegment; one without it stops the build with a
// ContentFault that names the piece.
TrackSegment& segment_of(GameObject& piece) {
    auto* s = piece.get_component<TrackSegment>();
    if (!s) throw ContentFault("track piece " + piece.name() + " has no TrackSegment");
    return *s;
}
}  // namespace

// Lays one complete track per anchor. Pieces are placed strictly in the order start, middles, end,
// background, since each position depends on the piece before it and the background's length
// depends on where the track ended.
void TrackGenerator::build(const Plan& plan) {
    std::vector<std::string> entries;
    if (plan.orders) {
        entries = split_order(at(*plan.orders, plan.order_index, "track orders"));
        // An order whose first entry is empty builds nothing and leaves before the clear below, so
        // the list of the previous build stays as it was.
        if (entries.front().empty()) return;
    }
    World& w = world();
    World::BuildScope scope(w);  // pieces wake once they stand where they belong
    // Clearing only drops the references; it destroys no piece laid earlier.
    if (plan.laid) plan.laid->clear();
    GameObject* root =
        plan.root_name.empty() ? nullptr : &w.create_object(plan.root_name, &transform());
    if (trackContainers.empty()) return;

    int build_counter = 0;
    // Without a counter in the plan, numbering restarts at 1 for this build; with one, it goes on
    // from the previous build.
    int& counter = plan.counter ? *plan.counter : build_counter;
    const int n_entries = static_cast<int>(entries.size());

    // Anchors are read once: laying pieces never changes the list.
    const std::vector<Ref<GameObject>> anchors = trackContainers;
    for (const Ref<GameObject>& anchor_ref : anchors) {
        GameObject& anchor = *anchor_ref;
        const Vec3 origin = anchor.transform().position();
        const Quat rotation = anchor.transform().rotation();
        const Vec3 forward = anchor.transform().forward();
        Transform& parent = root ? root->transform() : anchor.transform();
        Vec3 cursor = origin;
        TrackSegment* previous = nullptr;
        TrackSegment* start_piece = nullptr;

        auto place = [&](GameObject& tmpl, Vec3 at_point, Transform& under,
                         bool counts) -> TrackSegment& {
            GameObject& piece = w.instantiate(tmpl);
            TrackSegment& seg = segment_of(piece);
            piece.transform().set_position_and_rotation(at_point, rotation);
            // The number is raised before the name is made, so the first piece is "1 - ...". A
            // piece that does not count repeats the number of the piece before it.
            if (counts) ++counter;
            piece.set_name(std::to_string(counter) + " - " + piece.name());
            piece.transform().set_parent(&under, true);
            return seg;
        };
        // Moves the piece along its own up axis by a random amount. Callers pass the range of the
        // previous piece, which thus decides how high its successor stands.
        auto step_up = [&](TrackSegment& piece, Vec2 range) {
            Transform& t = piece.transform();
            t.set_position(t.position() + t.up() * random_in(range));
        };
        // Reads the end point from the placed piece, so call it after step_up; the height step
        // then carries on into the pieces that follow. Start, middle and background pieces all
        // need an end point.
        auto advance = [&](TrackSegment& piece) {
            cursor = piece.segmentEndPoint->position() +
                     forward * random_in(piece.nextSegmentDistanceMinMax);
        };
        auto track_piece = [&](int entry, const TemplateList& list,
                               const char* what) -> GameObject& {
            // This test must come before the entry is read: the random build has no entries, so
            // its end piece arrives here with index -1.
            if (plan.ends == Plan::Pick::Random)
                return *pick_random(*plan.middles, "track segments");
            return *at(list, read_entry(entries[static_cast<std::size_t>(entry)]) - 1, what);
        };

        // Start piece: no vertical step.
        if (!startSegments.empty()) {
            // The cursor is still at the anchor here. If startSegments is empty, the first middle
            // piece stands there instead, also without a height step.
            TrackSegment& s =
                place(track_piece(0, startSegments, "startSegments"), cursor, parent, true);
            if (plan.laid) plan.laid->emplace_back(s.game_object());
            previous = start_piece = &s;
            // With several anchors, the start and end references finish on the pieces of the last
            // one.
            if (plan.full_build) currentStartSegment = s;
            advance(s);
        }

        // Middle pieces, each standing on the previous piece's exit plus its own step.
        int since_checkpoint = 0;
        auto middle = [&](GameObject& tmpl) {
            TrackSegment& s = place(tmpl, cursor, parent, true);
            if (plan.laid) plan.laid->emplace_back(s.game_object());
            if (previous) step_up(s, previous->nextSegmentHeightMinMax);
            previous = &s;
            // With a value of 3, the 3rd, 6th and 9th middle pieces get their checkpoint and
            // coins. The count starts at 1, so a value of 0 switches none on. The enabled flag is
            // what ResetGeneratedTrackSegments later reads to restore a checkpoint.
            if (plan.full_build && ++since_checkpoint == segmentsbeforeEachCheckpoint) {
                if (GameObject* cp = s.checkPointObject.get()) {
                    s.isCheckpointEnabled = true;
                    cp->set_active(true);
                }
                if (GameObject* coins = s.coinsContainer.get()) coins->set_active(true);
                since_checkpoint = 0;
            }
            advance(s);
        };
        if (plan.random_middles) {
            for (int i = 0; i < numberOfSegments; ++i)
                middle(*pick_random(trackSegments, "trackSegments"));
        } else {
            // The first and last entries belong to the end pieces: "1,4,2,3" lays middles 4 and 2.
            // An order of one or two entries has no middles, and a single entry serves as both
            // start and end.
            for (int k = 1; k < n_entries - 1; ++k) {
                int index = read_entry(entries[static_cast<std::size_t>(k)]) - plan.entry_base;
                middle(*at(*plan.middles, index, "track segments"));
            }
        }

        // End piece; one without an end point does not move the naming counter.
        if (!endSegments.empty()) {
            GameObject& tmpl = track_piece(n_entries - 1, endSegments, "endSegments");
            // The template is inspected before it is placed because place needs to know at once
            // whether to count it. An end piece may lack an end point, as the cursor is not
            // advanced after it.
            const TrackSegment& tmpl_seg = segment_of(tmpl);
            TrackSegment& s =
                place(tmpl, cursor, parent, static_cast<bool>(tmpl_seg.segmentEndPoint));
            if (plan.laid) plan.laid->emplace_back(s.game_object());
            if (previous) step_up(s, previous->nextSegmentHeightMinMax);
            if (plan.full_build) currentEndSegment = s;
            previous = &s;
        }

        // Background row alongside, from one background length behind the anchor.
        if (plan.full_build && !backgroundSegments.empty()) {
            // The first template's length sets how many pieces the row gets, though the pieces
            // themselves are drawn at random and spaced by their own end points.
            TrackSegment& first_bg = segment_of(*at(backgroundSegments, 0, "backgroundSegments"));
            const float length = first_bg.segmentLength;
            if (!(length > 0))
                throw ContentFault("the first background template has no segmentLength");
            if (!previous) throw ContentFault("a background row needs a laid track");
            // The row follows the track, so it is counted along the anchor's forward axis
            // (for a track laid along world +X that is the world-X distance). A track laid
            // exactly N lengths along a rotated anchor ends a hair off N lengths; the slack
            // keeps such a track at N pieces (plus the two extra).
            double span = (previous->transform().position() - origin).dot(forward) / length;
            // With a length of 100 and the last piece 950 ahead, span is 9.5 and the row gets 10 +
            // 2 = 12 pieces. At 900.001 the slack gives 9 + 2 = 11 instead of 12.
            double count = std::ceil(span - 1e-4) + 2;
            // Compared while still a double, so an enormous count is refused before the cast to
            // int below.
            if (count > 100000)
                throw ContentFault("background row of " + std::to_string(count) + " pieces");
            GameObject& row = w.create_object("BGs", &transform());
            if (!start_piece)
                throw ContentFault("a background row needs a start piece for its height");
            // The height comes from the start piece's reference point, while x and z come from the
            // anchor.
            Vec3 row_cursor{origin.x, start_piece->startSegmentBGHeightReference->position().y,
                            origin.z};
            row_cursor -= forward * length;
            // Background pieces are numbered from 1 again. They are not added to the laid list, so
            // the checkpoint choice, the fuel choice and the reset pass them by.
            counter = 0;
            TrackSegment* previous_bg = nullptr;
            for (int i = 0; i < static_cast<int>(count); ++i) {
                TrackSegment& s = place(*pick_random(backgroundSegments, "backgroundSegments"),
                                        row_cursor, row.transform(), true);
                if (previous_bg) step_up(s, previous_bg->nextSegmentHeightMinMax);
                row_cursor = s.segmentEndPoint->position() +
                             forward * random_in(s.nextSegmentDistanceMinMax);
                previous_bg = &s;
            }
        }

        // Runs after each anchor over everything laid so far. Since each run first switches all
        // pieces off, the last one decides, leaving at most one active checkpoint over all
        // anchors.
        if (plan.checkpoint_choice) CheckIfHasCheckPoint();
        if (plan.fuel_choice) CheckIfHasFuelTank();
    }
}

// The revive's flags are cleared by the level's own start-up, before any start() runs.
void TrackGenerator::awake() {
    *revive_start_ = statics().level.reviveBool || statics().level.checkpointactive;
}

// A revive puts the car at the checkpoint it passed, so the track must be laid again exactly
// as before: from the random state the first laying began with.
void TrackGenerator::start() {
    if (!generateAtStart) return;
    std::string& from = statics().track.laidFrom;
    // A revive with a saved state replays it; any other start saves the current state. Both must
    // happen before the first draw of the build, or the replayed track would differ.
    if (*revive_start_ && !from.empty())
        Random::set_state(from);
    else
        from = Random::state();
    GenerateTrackPredefinedAtRuntime(1);
}

// Levels count from 1: level 3 uses predefinedTrackOrders[2] and goes under "Track - 3". The
// entries are 1-based, the first picking from startSegments, the last from endSegments and the
// rest from trackSegments.
void TrackGenerator::GenerateTrackPredefinedAtRuntime(int levelNumber) {
    log_debug("building level track ", levelNumber);
    Plan p;
    p.orders = &predefinedTrackOrders;
    p.order_index = levelNumber - 1;
    p.middles = &trackSegments;
    p.laid = &generatedTrackObjects;
    p.root_name = "Track - " + std::to_string(levelNumber);
    p.checkpoint_choice = true;
    p.fuel_choice = true;
    build(p);
}

// Works like the level build but with the bonus orders and middles, sharing startSegments and
// endSegments. It makes no checkpoint or fuel choice, since those look only at
// generatedTrackObjects.
void TrackGenerator::GenerateBonusTrackPredefinedAtRuntime(int LevelNo) {
    log_debug("building bonus track ", LevelNo);
    Plan p;
    p.orders = &predefinedBonusTrackOrders;
    p.order_index = LevelNo - 1;
    p.middles = &trackSegmentsBonus;
    p.laid = &generatedbonusTrackObjects;
    p.root_name = "Track - " + std::to_string(LevelNo);
    build(p);
}

// LevelPredefined is used directly as a 0-based index, and so are the middle entries: "0,4,2,0"
// lays a random piece, trackSegments[4], trackSegments[2] and another random piece. startSegments
// and endSegments supply no pieces here, but an empty one still means that end is not laid.
void TrackGenerator::GenerateTrackPredefined() {
    Plan p;
    p.orders = &predefinedTrackOrders;
    p.order_index = LevelPredefined;
    p.ends = Plan::Pick::Random;
    p.middles = &trackSegments;
    p.entry_base = 0;
    p.laid = &generatedTrackObjects;
    p.root_name = "Track";
    p.checkpoint_choice = true;
    build(p);
}

// The bonus counterpart of GenerateTrackPredefined: 0-based index and entries, with random end
// pieces drawn from trackSegmentsBonus.
void TrackGenerator::GenerateBonusTrackPredefined() {
    Plan p;
    p.orders = &predefinedBonusTrackOrders;
    p.order_index = BonusLevelPredefined;
    p.ends = Plan::Pick::Random;
    p.middles = &trackSegmentsBonus;
    p.entry_base = 0;
    p.laid = &generatedbonusTrackObjects;
    p.root_name = "TrackBonus";
    build(p);
}

// Reads no order and fills no list, so the pieces go straight under their anchors and
// generatedTrackObjects keeps its contents. The member counter keeps piece numbers rising from one
// call to the next.
void TrackGenerator::GenerateTrack() {
    Plan p;
    p.ends = Plan::Pick::Random;
    p.middles = &trackSegments;
    p.random_middles = true;
    p.full_build = false;
    p.counter = &random_track_counter_;
    build(p);
}

namespace {
// Switches off `part` on every listed piece, then on for the piece in the middle of the list.
template <class Part>
void choose_middle(const std::vector<Ref<GameObject>>& pieces, Part part) {
    const int n = static_cast<int>(pieces.size());
    log_debug("track pieces: ", n);
    for (const Ref<GameObject>& p : pieces)
        if (GameObject* g = p.get())
            if (auto* s = g->get_component<TrackSegment>())
                if (GameObject* o = (s->*part).get()) o->set_active(false);
    // For 7 pieces this is ceil(2.5) = 3, the exact middle; for 6 it is 2, the earlier of the two
    // middle ones. A single piece gives 0.
    const int m = static_cast<int>(std::ceil((n - 2) * 0.5f));
    log_debug("middle piece: ", m);
    // An empty list gives m = -1, so this return must stay ahead of the indexing below. If the
    // chosen piece lacks the part, it stays off on all pieces.
    if (n <= 0) return;
    if (GameObject* g = pieces[static_cast<std::size_t>(m)].get())
        if (auto* s = g->get_component<TrackSegment>())
            if (GameObject* o = (s->*part).get()) o->set_active(true);
}
}  // namespace

void TrackGenerator::CheckIfHasCheckPoint() {
    choose_middle(generatedTrackObjects, &TrackSegment::checkPointObject);
}

void TrackGenerator::CheckIfHasFuelTank() {
    choose_middle(generatedTrackObjects, &TrackSegment::FuelContainer);
}

// Swaps each piece marked resetOnCheckpoint for a new copy of its template at the same place,
// name, parent and list slot. Other pieces and references that are already gone are skipped.
void TrackGenerator::ResetGeneratedTrackSegments() {
    World& w = world();
    World::BuildScope scope(w);
    for (std::size_t i = generatedTrackObjects.size(); i-- > 0;) {
        GameObject* old = generatedTrackObjects[i].get();
        if (!old) continue;
        TrackSegment* seg = old->get_component<TrackSegment>();
        if (!seg || !seg->resetOnCheckpoint) continue;
        // segmentID is the 1-based position of the template in trackSegments, so a piece with ID 4
        // is rebuilt from trackSegments[3]. A marked piece must carry the number of its own
        // template.
        GameObject& fresh = w.instantiate(*at(trackSegments, seg->segmentID - 1, "trackSegments"));
        fresh.transform().set_position_and_rotation(old->transform().position(),
                                                    old->transform().rotation());
        fresh.set_name(old->name());
        fresh.transform().set_parent(old->transform().parent(), true);
        // A new copy starts from the template's state, so an enabled checkpoint has to be carried
        // over.
        if (seg->isCheckpointEnabled) {
            TrackSegment& fs = segment_of(fresh);
            fs.isCheckpointEnabled = true;
            if (GameObject* cp = fs.checkPointObject.get()) cp->set_active(true);
        }
        // The old piece goes last because its position, name, parent and flag are read above.
        w.destroy(*old);
        generatedTrackObjects[i] = fresh;
    }
}

// The strings are not tied to the methods by the compiler, so renaming a method leaves its
// registered name unchanged.
void TrackGenerator::bind(OperationTable<TrackGenerator>& ops) {
    ops.add("GenerateTrackPredefinedAtRuntime", &TrackGenerator::GenerateTrackPredefinedAtRuntime)
        .add("GenerateBonusTrackPredefinedAtRuntime",
             &TrackGenerator::GenerateBonusTrackPredefinedAtRuntime)
        .add("GenerateTrackPredefined", &TrackGenerator::GenerateTrackPredefined)
        .add("GenerateBonusTrackPredefined", &TrackGenerator::GenerateBonusTrackPredefined)
        .add("GenerateTrack", &TrackGenerator::GenerateTrack)
        .add("CheckIfHasCheckPoint", &TrackGenerator::CheckIfHasCheckPoint)
        .add("CheckIfHasFuelTank", &TrackGenerator::CheckIfHasFuelTank)
        .add("ResetGeneratedTrackSegments", &TrackGenerator::ResetGeneratedTrackSegments);
}

}  // namespace sr
