/*
 * Lays tracks from small hand-made templates and checks where the pieces land, which extras are
 * switched on and which orders are refused. The fixture's tests fill the generator's template
 * lists and order strings first, then build by a direct call or by stepping the world, and read
 * the result from the generator's lists or from the objects under it. Template extras start
 * switched off, so an active checkpoint, fuel or coin object on a clone is the work of the build.
 * Equal minimum and maximum gaps take chance out of the positions; the revive test widens them to
 * compare random draws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "state/Statics.h"
#include "track/TrackGenerator.h"
#include "track/TrackSegment.h"

namespace sr {
namespace {

// A level scene in miniature: piece templates under an inactive holder, one anchor, and a
// generator. Gaps and height steps are fixed ranges so that positions can be checked.
class TrackTest : public ::testing::Test {
  protected:
    // The fixed seed makes random draws repeat from run to run. The generator gets its anchor here
    // but no templates and no orders, so a test must set those before it builds.
    void SetUp() override {
        Random::seed(7);
        holder = &world.create_object("Templates");
        holder->set_active(false);
        anchor = &world.create_object("Anchor");
        gen_obj = &world.create_object("Generator");
        gen = &gen_obj->add_component<TrackGenerator>();
        gen->trackContainers = {Ref<GameObject>(*anchor)};
    }

    // Tests name just the options they change. Designated initialisers must follow the order of
    // declaration, so a field moved here can stop the calls from compiling. A gap or step with
    // equal ends, such as {5, 5}, leaves the random draw a single possible value.
    struct PieceOptions {
        float length = 10;
        Vec2 gap{5, 5};
        Vec2 step{0, 0};
        bool checkpoint = true;
        bool fuel = true;
        bool coins = true;
        bool end_point = true;
        bool bg_reference = false;
    };

    // Makes a template under the holder, not a piece of track. The end point is a child placed
    // o.length ahead on local Z, and the tests measure the next gap from there. An option set to
    // false leaves its reference empty, which is how a piece without an end point is made.
    GameObject& piece(const std::string& name, PieceOptions o) {
        GameObject& p = world.create_object(name, &holder->transform());
        TrackSegment& s = p.add_component<TrackSegment>();
        s.nextSegmentDistanceMinMax = o.gap;
        s.nextSegmentHeightMinMax = o.step;
        s.segmentLength = o.length;
        if (o.end_point) {
            GameObject& end = world.create_object("End", &p.transform());
            end.transform().set_local_position({0, 0, o.length});
            s.segmentEndPoint = end.transform();
        }
        auto child = [&](const char* n) -> Ref<GameObject> {
            GameObject& c = world.create_object(n, &p.transform());
            // Created inactive so that a test can tell a choice of the generator from the
            // template's own state.
            c.set_active(false);
            return c;
        };
        if (o.checkpoint) s.checkPointObject = child("Checkpoint");
        if (o.fuel) s.FuelContainer = child("Fuel");
        if (o.coins) s.coinsContainer = child("Coins");
        if (o.bg_reference) {
            GameObject& ref = world.create_object("BGHeight", &p.transform());
            ref.transform().set_local_position({0, -30, 0});
            s.startSegmentBGHeightReference = ref.transform();
        }
        return p;
    }

    // Runtime orders count from 1 within each list: as a middle entry 1 is Ramp, 2 is Jump and 3
    // is Loop. Jump is 20 long and the others 10, so a wrong pick also shifts the pieces after it.
    void standard_templates() {
        gen->startSegments = {piece("Start", {})};
        gen->trackSegments = {piece("Ramp", {}), piece("Jump", {.length = 20}), piece("Loop", {})};
        gen->endSegments = {piece("Finish", {})};
    }

    // Dereferences without a check, so the reference must be live and its object must carry a
    // TrackSegment.
    static TrackSegment& seg(const Ref<GameObject>& g) { return *g->get_component<TrackSegment>(); }
    // An empty reference counts as off. The object's own switch is read, not that of its parents,
    // so an inactive ancestor does not change the answer.
    static bool on(const Ref<GameObject>& g) { return g && g->active_self(); }

    // Returns 0-based places in the list of the latest build, start piece included. With several
    // anchors the places run on from one track into the next.
    std::vector<int> checkpoints_on() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < gen->generatedTrackObjects.size(); ++i)
            if (on(seg(gen->generatedTrackObjects[i]).checkPointObject))
                out.push_back(static_cast<int>(i));
        return out;
    }

    World world;
    GameObject* holder = nullptr;
    GameObject* anchor = nullptr;
    GameObject* gen_obj = nullptr;
    TrackGenerator* gen = nullptr;
};

// Splitting and reading are separate steps: an empty entry survives the split as an empty string
// and is refused when it is read as a number. That lets a build look at an empty first entry
// before it parses anything.
TEST(TrackOrderTest, EntriesAreSixteenBitIntegersWithBlanksToleratedAndEmptiesCounted) {
    EXPECT_EQ(TrackGenerator::split_order(""), (std::vector<std::string>{""}));
    EXPECT_EQ(TrackGenerator::split_order(",3,4"), (std::vector<std::string>{"", "3", "4"}));
    EXPECT_EQ(TrackGenerator::split_order("2,1,,5"), (std::vector<std::string>{"2", "1", "", "5"}));
    EXPECT_EQ(TrackGenerator::read_entry(" 12 "), 12);
    EXPECT_EQ(TrackGenerator::read_entry("+3"), 3);
    EXPECT_EQ(TrackGenerator::read_entry("-32768"), -32768);
    // Blanks may surround a number but not divide it, so " 12 " passes and "3 4" fails. 32768 is
    // one above the 16-bit maximum, while -32768 above is still in range.
    for (const char* bad : {"", " ", "x", "1.5", "32768", "3 4", "0x10", "--1"})
        EXPECT_THROW(TrackGenerator::read_entry(bad), ContentFault) << '"' << bad << '"';
}

TEST_F(TrackTest, LevelBuildLaysStartMiddlesAndEndAlongTheAnchorWithGapsAndNumberedNames) {
    standard_templates();
    // The first entry picks from the start list, the last from the end list and those between from
    // trackSegments, so this reads Start, Ramp, Jump, Loop, Finish.
    gen->predefinedTrackOrders = {"1,1,2,3,1"};
    gen->GenerateTrackPredefinedAtRuntime(1);
    auto& laid = gen->generatedTrackObjects;
    ASSERT_EQ(laid.size(), 5u);
    EXPECT_EQ(laid[0]->name(), "1 - Start(Clone)");
    EXPECT_EQ(laid[2]->name(), "3 - Jump(Clone)");
    EXPECT_EQ(laid[4]->name(), "5 - Finish(Clone)");
    // Each piece starts at the previous exit plus the 5-unit gap.
    const float z[] = {0, 15, 30, 55, 70};
    // The Ramp begins at 0 + 10 + 5 = 15 and the Jump at 15 + 10 + 5 = 30. The Jump is 20 long, so
    // the Loop begins at 30 + 20 + 5 = 55 and the Finish at 55 + 10 + 5 = 70.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(laid[i]->transform().position().z, z[i], 1e-3) << i;
    GameObject* root = gen_obj->transform().find("Track - 1")
                           ? &gen_obj->transform().find("Track - 1")->game_object()
                           : nullptr;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform().child_count(), 5);
    EXPECT_EQ(gen->currentStartSegment.get(), &seg(laid[0]));
    EXPECT_EQ(gen->currentEndSegment.get(), &seg(laid[4]));
}

TEST_F(TrackTest, HeightsAccumulateFromThePreviousPiecesRangeAndTheStartGetsNoStep) {
    gen->startSegments = {piece("Start", {.step = {3, 3}})};
    gen->trackSegments = {piece("Up", {.step = {2, 2}})};
    gen->endSegments = {piece("End", {})};
    anchor->transform().set_position({0, 100, 0});
    gen->predefinedTrackOrders = {"1,1,1,1"};
    gen->GenerateTrackPredefinedAtRuntime(1);
    auto& laid = gen->generatedTrackObjects;
    ASSERT_EQ(laid.size(), 4u);
    const float y[] = {100, 103, 105, 107};
    // A piece's range raises the piece after it. The start stays at the anchor's 100 despite its
    // own step of 3, which lifts the first Up to 103; each Up then adds 2 for its follower, giving
    // 105 and 107.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(laid[i]->transform().position().y, y[i], 1e-3) << i;
}

TEST_F(TrackTest, ShortOrdersAndEmptyFirstEntries) {
    standard_templates();
    gen->endSegments.push_back(piece("Finish2", {}));
    // Levels count from 1, so these are levels 1 to 4. The last two begin with an empty entry,
    // which makes the build return without a fault and before it changes anything.
    gen->predefinedTrackOrders = {"1", "1,2", "", ",3,4"};

    gen->GenerateTrackPredefinedAtRuntime(1);
    ASSERT_EQ(gen->generatedTrackObjects.size(), 2u) << "one entry is both start and end";
    EXPECT_EQ(checkpoints_on(), (std::vector<int>{0})) << "the start piece holds the checkpoint";

    gen->GenerateTrackPredefinedAtRuntime(2);
    EXPECT_EQ(gen->generatedTrackObjects.size(), 2u) << "two entries: no middle piece";

    for (int level : {3, 4}) {
        // Taken afresh for each level, since the earlier builds have already left roots under the
        // generator. An unchanged count shows that the build stopped before making its own.
        int roots = gen_obj->transform().child_count();
        auto before = gen->generatedTrackObjects;
        gen->GenerateTrackPredefinedAtRuntime(level);
        EXPECT_EQ(gen_obj->transform().child_count(), roots) << "no root for order " << level;
        EXPECT_EQ(gen->generatedTrackObjects.size(), before.size()) << "list kept";
    }
}

TEST_F(TrackTest, CoinsOnEveryNthMiddlePiece) {
    standard_templates();
    gen->predefinedTrackOrders = {"1,1,1,1,1,1,1,1,1,1,1,1"};  // 10 middle pieces
    struct Case {
        int n;
        std::vector<int> middles_with_coins;  // 1-based middle numbers
    };
    for (const Case& c :
         {Case{0, {}}, Case{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, Case{3, {3, 6, 9}}}) {
        // The same field spaces out the coins and the checkpoint flags. Zero must mean no coins at
        // all and must not be used as a divisor; with 3, the middles 3, 6 and 9 get coins and the
        // tenth gets none.
        gen->segmentsbeforeEachCheckpoint = c.n;
        gen->GenerateTrackPredefinedAtRuntime(1);
        std::vector<int> got;
        // The start piece holds index 0, so a middle piece's 1-based number is also its index in
        // the list.
        for (int m = 1; m <= 10; ++m)
            if (on(seg(gen->generatedTrackObjects[m]).coinsContainer)) got.push_back(m);
        EXPECT_EQ(got, c.middles_with_coins) << "N = " << c.n;
        EXPECT_FALSE(on(seg(gen->generatedTrackObjects[0]).coinsContainer)) << "start piece";
    }
}

TEST_F(TrackTest, OneCheckpointAndOneFuelInTheMiddleEvenWithSeveralAnchors) {
    standard_templates();
    gen->predefinedTrackOrders = {"1,1,1,1,1,1,1,1,1,1,1,1"};  // 12 pieces
    gen->GenerateTrackPredefinedAtRuntime(1);
    EXPECT_EQ(checkpoints_on(), (std::vector<int>{5}));
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(on(seg(gen->generatedTrackObjects[i]).FuelContainer), i == 5) << i;
    // The flag set while laying and the active checkpoint object are two different things. This
    // piece keeps its flag though its object is off, and a later reset goes by the flag.
    EXPECT_TRUE(seg(gen->generatedTrackObjects[3]).isCheckpointEnabled) << "the flag stays as laid";

    GameObject& second = world.create_object("Anchor2");
    second.transform().set_position({500, 0, 0});
    // The whole order is laid once per anchor, giving 2 x 12 = 24 pieces in one list. The
    // checkpoint is picked over that joined list, so it moves from index 5 to 11, and index 12 is
    // the second track's start.
    gen->trackContainers.push_back(second);
    gen->GenerateTrackPredefinedAtRuntime(1);
    ASSERT_EQ(gen->generatedTrackObjects.size(), 24u);
    EXPECT_EQ(checkpoints_on(), (std::vector<int>{11})) << "one checkpoint over both tracks";
    EXPECT_NEAR(gen->generatedTrackObjects[12]->transform().position().x, 500, 1e-3);
}

TEST_F(TrackTest, EmptyStartOrEndListsLeaveThoseEntriesUnused) {
    gen->trackSegments = {piece("Ramp", {.step = {4, 4}})};
    gen->endSegments = {piece("Finish", {})};
    gen->predefinedTrackOrders = {"99,1,1,99"};  // start and end entries out of any list
    // With the start and end lists both empty, the two 99s are never looked up and raise no fault.
    // A middle entry gets no such leniency: outside its list it stops the build.
    gen->endSegments.clear();
    gen->GenerateTrackPredefinedAtRuntime(1);
    auto& laid = gen->generatedTrackObjects;
    ASSERT_EQ(laid.size(), 2u) << "the last middle piece ends the track";
    EXPECT_EQ(laid[0]->transform().position(), (Vec3{0, 0, 0}))
        << "first middle at the anchor, no step";
    // The first Ramp's own step of 4 lifts the second one. A missing start piece does not take
    // away the steps between the middles.
    EXPECT_NEAR(laid[1]->transform().position().y, 4, 1e-3);
    EXPECT_EQ(gen->currentStartSegment.get(), nullptr);
}

TEST_F(TrackTest, BackgroundRowCoversTheTrackFromOneLengthBehindTheAnchor) {
    // The reference child hangs 30 below the piece and gives the background row its height. Zero
    // gaps keep the distances at whole piece lengths.
    gen->startSegments = {piece("Start", {.length = 1000, .gap = {0, 0}, .bg_reference = true})};
    gen->endSegments = {piece("End", {})};
    gen->trackSegments = {piece("Ramp", {})};
    gen->backgroundSegments = {piece("Hills", {.length = 200, .gap = {0, 0}})};
    anchor->transform().set_rotation(Quat::euler(0, 90, 0));  // lay along world +X
    gen->predefinedTrackOrders = {"1,1"};
    gen->GenerateTrackPredefinedAtRuntime(1);
    // The end piece stands 1000 units along +X: ceil(1000 / 200) + 2 = 7.
    Transform* row = gen_obj->transform().find("BGs");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->child_count(), 7);
    Vec3 first = row->child(0).position();
    // The row starts one Hills length before the anchor and goes on in steps of 200: -200, 0, 200
    // and so on up to 1000.
    EXPECT_NEAR(first.x, -200, 1e-2);
    EXPECT_NEAR(first.y, -30, 1e-3) << "height of the start piece's reference";
    EXPECT_EQ(row->child(0).game_object().name(), "1 - Hills(Clone)") << "row numbering restarts";
    EXPECT_EQ(gen->generatedTrackObjects.size(), 2u) << "background pieces are not listed";
}

TEST_F(TrackTest, BackgroundRowIsCountedAlongTheAnchorsForwardAxis) {
    // A track along world +Z (the vehicle's yaw-0 forward) has no world-X extent; counting
    // by world X gave a row of two pieces beside a 1000-unit track.
    gen->startSegments = {piece("Start", {.length = 1000, .gap = {0, 0}, .bg_reference = true})};
    gen->endSegments = {piece("End", {})};
    gen->trackSegments = {piece("Ramp", {})};
    gen->backgroundSegments = {piece("Hills", {.length = 200, .gap = {0, 0}})};
    // With one start and one end entry there is no middle piece, so the end piece stands exactly
    // at the start's length of 1000.
    gen->predefinedTrackOrders = {"1,1"};
    gen->GenerateTrackPredefinedAtRuntime(1);
    Transform* row = gen_obj->transform().find("BGs");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->child_count(), 7);
    EXPECT_NEAR(row->child(0).position().z, -200, 1e-2);
    // The seventh piece starts at -200 + 6 x 200 = 1000 and is 200 long, so it outreaches the end
    // piece, which stops at 1010.
    EXPECT_NEAR(row->child(6).position().z, 1000, 1e-2) << "the row reaches past the end";
}

TEST_F(TrackTest, BuildingTwiceKeepsBothSetsButListsOnlyTheSecond) {
    standard_templates();
    gen->predefinedTrackOrders = {"1,2,1"};
    gen->GenerateTrackPredefinedAtRuntime(1);
    // A copy is needed because the next build replaces the list's contents.
    auto first = gen->generatedTrackObjects;
    gen->GenerateTrackPredefinedAtRuntime(1);
    // Destruction takes effect when the world steps, so without this step pieces marked for
    // removal could still look alive.
    world.step();
    for (auto& p : first) EXPECT_TRUE(p) << "earlier pieces stay in the scene";
    EXPECT_NE(gen->generatedTrackObjects[0].get(), first[0].get());
    EXPECT_EQ(gen_obj->transform().child_count(), 2) << "two roots named Track - 1";
}

TEST_F(TrackTest, ResetRecreatesResettablePiecesInPlace) {
    standard_templates();
    // Set on the template before the build, so that the clone made from it carries the same
    // values. The ID 2 is also the Jump's 1-based place in trackSegments.
    seg(gen->trackSegments[1]).resetOnCheckpoint = true;
    seg(gen->trackSegments[1]).segmentID = 2;
    gen->predefinedTrackOrders = {"1,1,2,1,1"};
    gen->segmentsbeforeEachCheckpoint = 2;  // the Jump (2nd middle) gets its checkpoint flag
    gen->GenerateTrackPredefinedAtRuntime(1);
    Ref<GameObject> old = gen->generatedTrackObjects[2];
    // Place, name and parent are noted now because the old piece is gone after the step below and
    // can no longer be asked.
    Vec3 pos = old->transform().position();
    std::string name = old->name();
    Transform* parent = old->transform().parent();
    // Switched off by hand so that an active checkpoint on the fresh piece can come only from the
    // reset.
    seg(old).checkPointObject->set_active(false);
    gen->ResetGeneratedTrackSegments();
    world.step();
    EXPECT_FALSE(old) << "the old piece is destroyed";
    // The replacement takes the old piece's slot in the list, so indices into the list stay valid
    // over a reset, while references to the old object do not.
    Ref<GameObject> fresh = gen->generatedTrackObjects[2];
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->transform().position(), pos);
    EXPECT_EQ(fresh->name(), name);
    EXPECT_EQ(fresh->transform().parent(), parent);
    EXPECT_TRUE(on(seg(fresh).checkPointObject)) << "follows the flag, not the choice";
    // The build had switched the coins on here, as this is the 2nd middle with a spacing of 2. A
    // reset clones the template again and does not repeat that choice.
    EXPECT_FALSE(on(seg(fresh).coinsContainer)) << "coins in their template state";
    EXPECT_EQ(gen->generatedTrackObjects[1]->name(), "2 - Ramp(Clone)") << "others untouched";
}

TEST_F(TrackTest, ContentErrorsStopTheBuildAndKeepWhatWasLaid) {
    standard_templates();
    // Level 1 fails at its third entry, after two pieces are down. In level 2 the 9 exceeds the
    // three middle templates, and in level 3 the 40000 exceeds the 16-bit maximum of 32767.
    gen->predefinedTrackOrders = {"1,1,x,2,1", "1,9,1", "1,40000,1"};
    EXPECT_THROW(gen->GenerateTrackPredefinedAtRuntime(1), ContentFault);
    // Entries are read as the pieces are laid, not checked beforehand, so a faulty order leaves a
    // partial track in the scene and in the list.
    EXPECT_EQ(gen->generatedTrackObjects.size(), 2u) << "start and first middle stay";
    EXPECT_THROW(gen->GenerateTrackPredefinedAtRuntime(2), ContentFault)
        << "entry outside its list";
    EXPECT_THROW(gen->GenerateTrackPredefinedAtRuntime(3), ContentFault) << "not 16-bit";
    EXPECT_THROW(gen->GenerateTrackPredefinedAtRuntime(4), ContentFault) << "no such level";
    EXPECT_THROW(gen->GenerateTrackPredefinedAtRuntime(0), ContentFault);
    gen->trackSegments.push_back(piece("NoEnd", {.end_point = false}));
    gen->predefinedTrackOrders.push_back("1,4,1");
    EXPECT_THROW(gen->GenerateTrackPredefinedAtRuntime(5), ContentFault)
        << "middle without end point";
}

TEST_F(TrackTest, EmptyAnchorListLeavesAnEmptyRoot) {
    standard_templates();
    gen->trackContainers.clear();
    gen->predefinedTrackOrders = {"1,1,1"};
    gen->GenerateTrackPredefinedAtRuntime(1);
    // The root is made before the anchors are visited, so here it exists without children. An
    // order with an empty first entry differs: it leaves no root.
    ASSERT_NE(gen_obj->transform().find("Track - 1"), nullptr);
    EXPECT_EQ(gen_obj->transform().find("Track - 1")->child_count(), 0);
    EXPECT_TRUE(gen->generatedTrackObjects.empty());
}

TEST_F(TrackTest, BuildsAtStartOnlyWhenAsked) {
    standard_templates();
    gen->predefinedTrackOrders = {"1,1,1"};
    world.step();
    EXPECT_TRUE(gen->generatedTrackObjects.empty()) << "generateAtStart is off by default";

    // Components start when the world steps, so the new generator can be filled in after
    // add_component and still be complete when its start-up build runs.
    GameObject& other = world.create_object("Generator2");
    auto& g2 = other.add_component<TrackGenerator>();
    g2.trackContainers = gen->trackContainers;
    g2.startSegments = gen->startSegments;
    g2.trackSegments = gen->trackSegments;
    g2.endSegments = gen->endSegments;
    // The two orders differ in length, 3 and 5 entries, so the number of pieces tells which one
    // was built.
    g2.predefinedTrackOrders = {"1,2,1", "1,1,1,1,1"};
    g2.generateAtStart = true;
    world.step();
    EXPECT_EQ(g2.generatedTrackObjects.size(), 3u) << "order 1 of its own list";
}

TEST_F(TrackTest, AuthoringAndRandomBuilds) {
    standard_templates();
    // In this build 0 is Ramp and 2 is Loop, while runtime orders would call them 1 and 3. The
    // letters prove that the outer values are not parsed: the runtime build would throw on them.
    gen->predefinedTrackOrders = {"x,0,2,y"};  // 0-based middles; first and last values unused
    gen->GenerateTrackPredefined();
    ASSERT_EQ(gen->generatedTrackObjects.size(), 4u);
    EXPECT_NE(gen->generatedTrackObjects[1]->name().find("Ramp"), std::string::npos);
    EXPECT_NE(gen->generatedTrackObjects[2]->name().find("Loop"), std::string::npos);
    EXPECT_NE(gen_obj->transform().find("Track"), nullptr);

    gen->trackSegmentsBonus = {piece("Bonus", {})};
    // The middle entries now count within trackSegmentsBonus, and the pieces go into a list of
    // their own, apart from the main track's.
    gen->predefinedBonusTrackOrders = {"1,1,1,1"};
    gen->GenerateBonusTrackPredefinedAtRuntime(1);
    EXPECT_EQ(gen->generatedbonusTrackObjects.size(), 4u);
    EXPECT_NE(gen->generatedbonusTrackObjects[1]->name().find("Bonus"), std::string::npos);
    gen->BonusLevelPredefined = 0;
    gen->predefinedBonusTrackOrders = {"a,0,b"};
    gen->GenerateBonusTrackPredefined();
    EXPECT_NE(gen_obj->transform().find("TrackBonus"), nullptr);

    auto before = gen->generatedTrackObjects;
    gen->numberOfSegments = 4;
    gen->GenerateTrack();
    // The random build hangs its pieces directly under the anchor, while the builds above used
    // roots under the generator. The anchor was therefore empty until now, and 1 + 4 + 1 gives 6.
    EXPECT_EQ(anchor->transform().child_count(), 6) << "start, 4 middles, end under the anchor";
    EXPECT_EQ(gen->generatedTrackObjects.size(), before.size()) << "the random build lists nothing";
    gen->GenerateTrack();
    // Two builds of 6 pieces leave 12 children, so index 11 is the last one. Its number goes on
    // from the first build and does not return to 6.
    EXPECT_EQ(anchor->transform().child(11).game_object().name().substr(0, 5), "12 - ")
        << "its naming counter is never reset";
}

TEST_F(TrackTest, TemplateReferencesPointIntoEachClone) {
    standard_templates();
    gen->predefinedTrackOrders = {"1,2,1"};
    gen->GenerateTrackPredefinedAtRuntime(1);
    for (auto& p : gen->generatedTrackObjects) {
        TrackSegment& s = seg(p);
        // Cloning must redirect references to the copy's own children. If they still pointed at
        // the template, pieces would be measured from its end point, and switching one checkpoint
        // would switch the template's.
        EXPECT_TRUE(s.segmentEndPoint->is_child_of(p->transform())) << p->name();
        EXPECT_TRUE(s.checkPointObject->transform().is_child_of(p->transform())) << p->name();
        EXPECT_TRUE(s.coinsContainer->transform().is_child_of(p->transform())) << p->name();
    }
}

// A revive reloads the scene and the track is laid again: from the random state the first
// laying began with, so the stored checkpoint still lies on the road. A normal start draws
// afresh.
TEST_F(TrackTest, AReviveLaysTheSameTrackAgainAndANormalStartDrawsANewOne) {
    // The level flags and the stored random state outlive a test, so they are reset here and again
    // at the end to keep tests independent of their order.
    reset_statics();
    gen->startSegments = {piece("Start", {.gap = {2, 40}, .step = {-8, 8}})};
    gen->trackSegments = {piece("Ramp", {.gap = {2, 40}, .step = {-8, 8}})};
    gen->endSegments = {piece("Finish", {})};
    // Plays one scene start: sets the flags, adds a new generator, lets it build in one step, then
    // returns the positions of its pieces. Generators from earlier calls stay in the world, but
    // they have already started and do not build again.
    auto lay = [&](bool revive) {
        // The flags must be set before the step, because the generator reads them as it starts to
        // choose between the stored random state and a new one.
        statics().level.reviveBool = revive;
        statics().level.checkpointactive = revive;
        GameObject& g = world.create_object("Generator");
        auto& next = g.add_component<TrackGenerator>();
        next.trackContainers = gen->trackContainers;
        next.startSegments = gen->startSegments;
        next.trackSegments = gen->trackSegments;
        next.endSegments = gen->endSegments;
        next.predefinedTrackOrders = {"1,1,1,1,1,1"};
        next.generateAtStart = true;
        world.step();
        // As the level's start-up does before the generators start.
        statics().level.reviveBool = statics().level.checkpointactive = false;
        std::vector<Vec3> at;
        for (const Ref<GameObject>& p : next.generatedTrackObjects)
            at.push_back(p->transform().position());
        (void)Random::value();  // the run goes on drawing
        return at;
    };
    const std::vector<Vec3> first = lay(false);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(lay(true), first);
    // A revive must leave the stored state as it was. If it saved the state it ended with, the
    // first revive would match and this one would not.
    EXPECT_EQ(lay(true), first) << "a second revive too";
    const std::vector<Vec3> fresh = lay(false);
    // The wide gap and height ranges make an equal track by chance practically impossible. They
    // would prove nothing if both ends were the same.
    EXPECT_NE(fresh, first);
    EXPECT_EQ(lay(true), fresh) << "the latest normal start is the one revived";
    reset_statics();
}

TEST(TrackSegmentTest, DefaultsLengthAndFuel) {
    World world;
    GameObject& p = world.create_object("Piece");
    TrackSegment& s = p.add_component<TrackSegment>();
    EXPECT_EQ(s.nextSegmentDistanceMinMax, (Vec2{0, 75}));
    EXPECT_EQ(s.nextSegmentHeightMinMax, (Vec2{-50, 50}));
    EXPECT_EQ(s.yOffsetCheckpoint, 5);
    EXPECT_FALSE(s.resetOnCheckpoint || s.isCheckpointEnabled || s.isFuelAvailable);

    GameObject& end = world.create_object("End", &p.transform());
    s.segmentEndPoint = end.transform();
    s.SetLength();
    EXPECT_EQ(s.segmentLength, 0) << "end point at the origin";
    end.transform().set_local_position({3, 0, 4});
    // The length is the straight distance to the end point, not its Z alone: the square root of 3
    // x 3 + 4 x 4 is 5.
    s.SetLength();
    EXPECT_NEAR(s.segmentLength, 5, 1e-5);

    GameObject& holder = world.create_object("Holder");
    holder.set_active(false);
    GameObject& tank = world.create_object("FuelTank", &holder.transform());
    GameObject& cp = world.create_object("Checkpoint", &p.transform());
    cp.transform().set_local_position({0, 2, 0});
    s.checkPointObject = cp;
    s.instantFuelTank = tank;
    // A second call adds another tank and does not replace the first. Both go under the piece's
    // first child, here End because it was created before the checkpoint, and FuelContainer ends
    // up at the newer one.
    s.AddFuel();
    s.AddFuel();
    Transform& first_child = p.transform().child(0);
    EXPECT_EQ(first_child.child_count(), 2) << "two pick-ups under the first child";
    EXPECT_EQ(&s.FuelContainer->transform(), &first_child.child(1));
    // The height is the checkpoint's local 2 plus the default yOffsetCheckpoint of 5, which gives
    // 7.
    EXPECT_EQ(s.FuelContainer->transform().local_position(), (Vec3{0, 7, 0.7f}));
    Vec3 e = s.FuelContainer->transform().local_euler_angles();
    EXPECT_NEAR(e.x, 90, 1e-3);
}

}  // namespace
}  // namespace sr
