// The world answers searches from its index (components by class, objects by name and tag).
// After every kind of change each answer must be what a walk of the whole scene in scene
// order gives, with dynamic_cast as the judge of type.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/LogCapture.h"

namespace sr {
namespace {

struct Base : Component {
    int value = 0;
};
// Counts as a Base as well, so a search for Base has to merge the instances of both classes in
// scene order.
struct Derived : Base {};
struct Other : Component {};
// Never added anywhere: a class with no instance is settled later, when one appears.
struct Late : Base {};

// Some of these exist only after certain changes: "Dup(Clone)" after instantiating, "Renamed"
// after a rename, "Crowd" after a crowd is added. "Missing" is given to no object, so its answer
// must stay null.
const char* const kNames[] = {"Dup", "Solo", "Kid", "Dup(Clone)", "Missing", "Renamed", "Crowd"};
// "Solo/Nope" names a real root with no such child, so the search must fail at the second part.
const char* const kPaths[] = {"Dup/Kid", "Root2/Dup", "Root2/Dup/Kid", "Solo/Nope"};
const char* const kTags[] = {"Enemy", "Player", "Untagged", "None"};

// The searches as a walk of the scene answers them.
struct Walk {
    // Only borrowed, and nothing is cached: each question walks the scene anew, so the answer
    // reflects the state at that moment.
    const World& w;

    std::vector<GameObject*> objects(bool include_inactive) const {
        std::vector<GameObject*> out;
        // The comma expression stores the object and then returns true, which tells the visit to
        // go on.
        w.visit_objects(include_inactive, [&](GameObject& g) { return out.push_back(&g), true; });
        return out;
    }
    // A plain name matches at any depth. In a path the first part must name a root, and the rest
    // is looked up below it.
    GameObject* find(std::string_view name) const {
        auto slash = name.find('/');
        // Without a slash the position is npos, and substr then yields the whole name.
        std::string_view head = name.substr(0, slash);
        for (GameObject* g : objects(false)) {
            if (g->name() != head) continue;
            if (slash == std::string_view::npos) return g;
            // "Dup/Kid" must therefore not be answered by the Dup under Root2, although it has a
            // Kid as well.
            if (g->transform().parent()) continue;
            Transform* t = g->transform().find(name.substr(slash + 1));
            // When the rest of the path is absent or inactive the loop goes on, as a later root of
            // the same name may still match.
            if (t && t->game_object().active_in_hierarchy()) return &t->game_object();
        }
        return nullptr;
    }
    std::vector<GameObject*> with_tag(std::string_view tag) const {
        std::vector<GameObject*> out;
        for (GameObject* g : objects(false))
            if (g->tag() == tag) out.push_back(g);
        return out;
    }
    template <class T>
    std::vector<T*> of_type(bool include_inactive) const {
        std::vector<T*> out;
        for (GameObject* g : objects(include_inactive)) {
            // Components destroyed but not yet gone are not found.
            const std::vector<Component*> live = g->get_components<Component>();
            // The cast accepts subclasses, so one Derived is listed under Derived, Base and
            // Component alike.
            for (Component* c : live)
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        }
        return out;
    }
};

// Compares whole lists of pointers, so a wrong order or a double entry fails just as a missing one
// does. The single search must then return the head of that same list, or null when it is empty.
template <class T>
void expect_type_agrees(const World& w, const Walk& walk, const std::string& what) {
    for (bool inactive : {false, true}) {
        const std::vector<T*> all = walk.of_type<T>(inactive);
        EXPECT_EQ(w.find_objects_of_type<T>(inactive), all)
            << what << ": all of " << typeid(T).name() << (inactive ? " (inactive too)" : "");
        EXPECT_EQ(w.find_object_of_type<T>(inactive), all.empty() ? nullptr : all.front())
            << what << ": first of " << typeid(T).name() << (inactive ? " (inactive too)" : "");
    }
}

// Asks every name, path, tag and class in the tables above, whatever the change was, because a
// change to one list may disturb another. The text in what tells which stage failed.
void expect_index_agrees(const World& w, const std::string& what) {
    const Walk walk{w};
    for (const char* n : kNames) EXPECT_EQ(w.find(n), walk.find(n)) << what << ": find " << n;
    for (const char* p : kPaths) EXPECT_EQ(w.find(p), walk.find(p)) << what << ": find " << p;
    for (const char* t : kTags) {
        const std::vector<GameObject*> all = walk.with_tag(t);
        EXPECT_EQ(w.find_all_with_tag(t), all) << what << ": all tagged " << t;
        EXPECT_EQ(w.find_with_tag(t), all.empty() ? nullptr : all.front())
            << what << ": first tagged " << t;
    }
    expect_type_agrees<Base>(w, walk, what);
    expect_type_agrees<Derived>(w, walk, what);
    expect_type_agrees<Other>(w, walk, what);
    // No entry of kChanges creates a Late, so this keeps asking for a class without instances, and
    // the answer must stay empty.
    expect_type_agrees<Late>(w, walk, what);
    expect_type_agrees<Component>(w, walk, what);
}

// Finds an object by its plain name, inactive ones included, which World::find would pass over.
// The first in scene order wins, and the visit ends there because the visitor returns false.
GameObject& object(World& w, const char* path) {
    GameObject* g = nullptr;
    w.visit_objects(true, [&](GameObject& o) {
        if (o.name() == path) g = &o;
        return g == nullptr;
    });
    // Throwing makes a change that names a lost object fail loudly instead of going through a null
    // pointer.
    if (!g) throw std::runtime_error(std::string("no object ") + path);
    return *g;
}

// Roots Dup, Root2 (with a second Dup below it), Solo (inactive), Template (inactive); the
// same names, tags and classes in several places so that "the first" is decided by order.
void build_level(World& w, Scene&) {
    GameObject& dup = w.create_object("Dup");
    dup.add_component<Base>();
    dup.set_tag("Enemy");
    GameObject& kid = w.create_object("Kid", &dup.transform());
    kid.add_component<Derived>();
    kid.add_component<Other>();
    GameObject& root2 = w.create_object("Root2");
    GameObject& dup2 = w.create_object("Dup", &root2.transform());
    dup2.set_tag("Enemy");
    // Two components on one object that both count as Base: the order within an object has to
    // match too, not only the order of objects.
    dup2.add_component<Derived>();
    dup2.add_component<Base>();
    w.create_object("Kid", &dup2.transform()).add_component<Other>();
    GameObject& solo = w.create_object("Solo");
    solo.add_component<Derived>();
    solo.set_tag("Player");
    solo.set_active(false);
    GameObject& tmpl = w.create_object("Template");
    // The Dup below stays active itself and is hidden only by this parent, unlike Solo, which is
    // switched off directly.
    tmpl.set_active(false);
    GameObject& t_dup = w.create_object("Dup", &tmpl.transform());
    t_dup.add_component<Derived>();
    t_dup.set_tag("Enemy");
}

// Many roots that share names, tags and classes with the level, so that freeing them (a
// batch large enough to be closed up in one pass) leaves survivors among them in every list.
std::vector<GameObject*> add_crowd(World& w, int n) {
    // The differing steps give objects different mixes of lists. Number 0 is an untagged Dup with
    // Base, Other and a Kid; number 15 is an Enemy Dup with Base and a Kid but no Other.
    std::vector<GameObject*> roots;
    for (int i = 0; i < n; ++i) {
        GameObject& g = w.create_object(i % 3 == 0 ? "Dup" : "Crowd");
        g.set_tag(i % 2 ? "Enemy" : "Untagged");
        g.add_component<Base>();
        if (i % 4 == 0) g.add_component<Other>();
        if (i % 5 == 0) w.create_object("Kid", &g.transform()).add_component<Derived>();
        roots.push_back(&g);
    }
    return roots;
}

struct Change {
    // Serves both as the text in failure messages and as the source of the test's name, so two
    // changes must not share one.
    const char* name;
    std::function<void(World&)> apply;
};

// GoogleTest calls this to show a parameter; without it a failure would print the struct as raw
// bytes.
void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

class SearchIndexTest : public ::testing::TestWithParam<Change> {};

// Checks three times: on the fresh level, right after the change with no step between, and a frame
// later. The middle check catches an index that is only put right at the end of a frame, the last
// one what that end of frame does.
TEST_P(SearchIndexTest, AgreesWithAWalkOfTheScene) {
    test::LogCapture quiet;
    World world;
    world.add_scene("level", build_level);
    world.add_scene("other", [](World& w, Scene&) {
        w.create_object("Solo").add_component<Other>();
        w.create_object("Dup").set_tag("Enemy");
    });
    world.load_scene(0);
    world.step();
    expect_index_agrees(world, "as built");
    GetParam().apply(world);
    expect_index_agrees(world, GetParam().name);
    world.step();
    expect_index_agrees(world, std::string(GetParam().name) + ", a frame later");
}

// Each entry gets its own freshly built level, so the changes need not undo anything and do not
// depend on their order.
const Change kChanges[] = {
    {"add a component to a late object",
     [](World& w) { object(w, "Root2").add_component<Derived>(); }},
    {"add components in a build scope",
     [](World& w) {
         // The scope closes when the lambda returns, so the comparison runs on a finished build.
         World::BuildScope scope(w);
         GameObject& g = w.create_object("Dup");
         g.add_component<Other>();
         g.add_component<Base>();
         g.set_tag("Enemy");
         w.create_object("Kid", &g.transform()).add_component<Derived>();
     }},
    {"remove a component",
     [](World& w) { w.destroy(*object(w, "Dup").get_component<Base>()); }},
    {"remove every component of a class",
     [](World& w) {
         // In this level Other sits on the two Kids and nowhere else, so the class is left with no
         // living instance.
         for (Other* o : w.find_objects_of_type<Other>(true)) w.destroy(*o);
     }},
    {"activate", [](World& w) { object(w, "Solo").set_active(true); }},
    {"activate the template", [](World& w) { object(w, "Template").set_active(true); }},
    {"deactivate a parent", [](World& w) { object(w, "Dup").set_active(false); }},
    {"reparent a later object first",
     [](World& w) {
         GameObject& dup2 = *w.find("Root2/Dup");
         dup2.transform().set_parent(&object(w, "Dup").transform());
         // Puts the moved object ahead of Kid, so the first active Derived is now the one on the
         // moved Dup instead of the one on Kid.
         dup2.transform().set_sibling_index(0);
     }},
    {"reparent to a root",
     [](World& w) { w.find("Root2/Dup")->transform().set_parent(nullptr); }},
    {"reparent under an inactive object",
     [](World& w) { w.find("Dup")->transform().set_parent(&object(w, "Solo").transform()); }},
    {"reorder siblings",
     [](World& w) {
         GameObject& root2 = object(w, "Root2");
         w.create_object("Dup", &root2.transform()).add_component<Base>();
         // The new Dup goes in front of the old one, so the two swap places in the lists for their
         // shared name and for Base.
         root2.transform().child(1).set_sibling_index(0);
     }},
    {"destroy an object", [](World& w) { w.destroy(*w.find("Dup")); }},
    {"destroy with a delay", [](World& w) { w.destroy(*w.find("Dup"), 0.01f); }},
    {"rename and retag",
     [](World& w) {
         w.find("Dup")->set_name("Renamed");
         w.find("Root2/Dup")->set_tag("Player");
         // Solo is inactive, so it joins the objects named Dup but an ordinary search must still
         // pass over it.
         object(w, "Solo").set_name("Dup");
     }},
    {"empty a name and a tag, then use them again",
     [](World& w) {
         // Both owners of an Other are the level's Kids, so this leaves no object named Kid until
         // Root2 takes the name below.
         for (Other* o : w.find_objects_of_type<Other>(true)) o->game_object().set_name("Gone");
         // Solo was the only Player, so that tag has no holder until Dup receives it two lines
         // further on.
         object(w, "Solo").set_tag("Untagged");
         w.find("Root2")->set_name("Kid");
         w.find("Dup")->set_tag("Player");
     }},
    {"load another scene", [](World& w) { w.load_scene(1); }},
    {"keep an object across a load",
     [](World& w) {
         w.find("Root2/Dup")->dont_destroy_on_load();
         object(w, "Solo").dont_destroy_on_load();
         // The other scene brings a Solo and a Dup of its own, so the kept objects have to be
         // ordered among newcomers with the same names.
         w.load_scene(1);
     }},
    {"load the same scene again", [](World& w) { w.load_scene(0); }},
    {"load over a crowd, some of it kept, then change what was kept",
     [](World& w) {
         std::vector<GameObject*> crowd = add_crowd(w, 150);
         std::vector<GameObject*> kept;
         // Keeps numbers 0, 7, 14 up to 147, which is 22 of the 150, scattered so that the
         // survivors have gaps between them.
         for (std::size_t i = 0; i < crowd.size(); i += 7) {
             crowd[i]->dont_destroy_on_load();
             kept.push_back(crowd[i]);
         }
         w.find("Root2/Dup")->dont_destroy_on_load();
         w.load_scene(1);
         // Carries out the load now, so the edits below work on lists that have already lost the
         // rest of the crowd.
         w.step();
         // Each survivor must know its new place in every list it is in.
         w.destroy(*kept[1]);
         w.destroy(*kept[2]->get_component<Base>());
         kept[3]->set_name("Renamed");
         kept[4]->set_tag("Player");
         // This is number 35, which has a Kid with a Derived, so switching it off must hide the
         // child along with it.
         kept[5]->set_active(false);
         add_crowd(w, 3);
     }},
    {"destroy a crowd at once, then more of what is left",
     [](World& w) {
         std::vector<GameObject*> crowd = add_crowd(w, 120);
         w.step();
         // Spares the multiples of 9, so 14 of the 120 remain and 106 go in one frame.
         for (std::size_t i = 0; i < crowd.size(); ++i)
             if (i % 9 != 0) w.destroy(*crowd[i]);
         w.step();
         // 9, 18, 27 and 36 are all multiples of 9, so these pointers still lead to living objects
         // after the step.
         w.destroy(*crowd[9]);
         crowd[18]->set_name("Renamed");
         crowd[27]->set_tag("Player");
         w.destroy(*crowd[36]->get_component<Base>());
     }},
    {"instantiate the template",
     [](World& w) {
         GameObject& tmpl = object(w, "Template");
         // The child is active itself, so a copy outside the inactive Template is live and shows
         // up in searches as "Dup(Clone)". The second copy goes under Dup, so the two stand at
         // different depths.
         w.instantiate(tmpl.transform().child(0).game_object());
         w.instantiate(tmpl.transform().child(0).game_object(), &object(w, "Dup").transform());
     }},
    {"instantiate a live tree", [](World& w) { w.instantiate(*w.find("Dup")); }},
};

INSTANTIATE_TEST_SUITE_P(EveryChange, SearchIndexTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             std::string n;
                             // GoogleTest allows only letters, digits and underscores in such
                             // names, so "remove a component" becomes "remove_a_component". The
                             // cast is needed because isalnum is undefined for negative char
                             // values.
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// A class first used in a search (nothing of it exists yet) is found once an instance comes.
TEST(SearchIndexClassTest, AClassSearchedBeforeItExistsIsFoundOnceItDoes) {
    World world;
    GameObject& g = world.create_object("g");
    g.add_component<Other>();
    // This early search is the point of the test: the empty answer must not be remembered once an
    // instance appears.
    EXPECT_EQ(world.find_object_of_type<Late>(), nullptr);
    Late& late = world.create_object("late").add_component<Late>();
    EXPECT_EQ(world.find_object_of_type<Late>(), &late);
    // The new class must also be joined to its parent class, whose search finds it although no
    // plain Base exists.
    EXPECT_EQ(world.find_object_of_type<Base>(), &late);
    EXPECT_EQ(g.get_component<Base>(), nullptr);
    // A second world shares what was settled and keeps its own lists.
    World second;
    // The first world still holds a Late here, so a list shared between worlds would give a wrong
    // answer.
    EXPECT_EQ(second.find_object_of_type<Late>(), nullptr);
    second.create_object("x").add_component<Late>();
    EXPECT_EQ(second.find_objects_of_type<Base>().size(), 1u);
    EXPECT_EQ(world.find_objects_of_type<Base>().size(), 1u);
}

// A copy shares its original's name and tag lists only within the original's world.
TEST(SearchIndexCopyTest, ACopyOfAnotherWorldsTreeIsFoundInItsOwnWorldOnly) {
    World source;
    GameObject& tmpl = source.create_object("Tmpl");
    tmpl.set_tag("Enemy");
    GameObject& kid = source.create_object("Kid", &tmpl.transform());
    kid.set_tag("Player");
    World target;
    // The template lives in source while the copy is made by target, so its names and tags must be
    // entered in target's lists.
    GameObject& copy = target.instantiate(tmpl);
    GameObject& copy_kid = copy.transform().child(0).game_object();
    EXPECT_EQ(target.find("Tmpl(Clone)"), &copy);
    // Only the root of a copy has "(Clone)" added to its name; the child is still plain Kid, just
    // like the original in the other world.
    EXPECT_EQ(target.find("Kid"), &copy_kid);
    EXPECT_EQ(target.find_with_tag("Enemy"), &copy);
    EXPECT_EQ(target.find_all_with_tag("Player"), std::vector<GameObject*>{&copy_kid});
    EXPECT_EQ(source.find("Kid"), &kid);
    EXPECT_EQ(source.find_all_with_tag("Player"), std::vector<GameObject*>{&kid});
    // And a copy in the same world joins the original's lists.
    GameObject& again = source.instantiate(tmpl);
    GameObject& again_kid = again.transform().child(0).game_object();
    // The copy was made later and stands behind the original tree, so the original kid comes
    // first.
    EXPECT_EQ(source.find_all_with_tag("Player"), (std::vector<GameObject*>{&kid, &again_kid}));
    source.destroy(kid);
    source.step();
    // With the original gone the copy moves up to be the first Kid, which shows that its entry did
    // not depend on the original's.
    EXPECT_EQ(source.find("Kid"), &again_kid);
    EXPECT_EQ(source.find_all_with_tag("Player"), std::vector<GameObject*>{&again_kid});
}

}  // namespace
}  // namespace sr
