/*
 * Loads templates from JSON text, instantiates them in a running scene and checks the objects,
 * component fields and references that come out, as well as the errors logged for bad input. Probe
 * has a field for each kind of value under test and records its Awake and OnEnable in gEvents,
 * which shows whether references were bound before the first callback. The fixture registers the
 * component types, collects error lines and clears assets and the asset resolver after each test,
 * since those outlive a test. Component types must be registered before a template that names them
 * is instantiated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/AwakeNote.h"
#include "engine/Component.h"
#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "engine/TextAsset.h"

using namespace engine;

namespace {

// Events read as label, colon, callback. The unnamed namespace keeps this list apart from one of
// the same name in another test source.
std::vector<std::string> gEvents;

// A record of game code with a reader of its own, like a script variable list.
struct Var {
    std::string m_name;
    // Not owning: it points at an object of the copy the record was read for.
    SceneObject* m_object = nullptr;
};

}  // namespace

// Specializes an engine template, which must be done in a namespace enclosing it, so the unnamed
// namespace is closed around it. It must also stand before Probe, whose field table uses a vector
// of Var: a specialization declared after its first use would be ill-formed.
template <>
struct engine::FieldReader<Var> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, Var& out) {
        // The check has to come first, because value() on JSON that is not an object throws.
        if (!value.is_object()) {
            context.Error("expected a variable");
            return false;
        }
        // A missing member is passed on as JSON null, which leaves the decision to the reader of
        // that type.
        bool ok = FieldReader<std::string>::Read(value.value("m_name", nlohmann::json()), context, out.m_name);
        // The object is read on the left of the &&, so it is attempted even when the name failed.
        // With ok first, a bad name would also cost the reference.
        return FieldReader<SceneObject*>::Read(value.value("m_object", nlohmann::json()), context, out.m_object) && ok;
    }
};

namespace {

// The gap between the values shows that the template's number is taken as the enumerator's value
// and not as its position: 2 gives Run.
enum class Mode : std::uint8_t { Idle = 0, Run = 2 };

// A second component type, so that references can ask for one type among several on the same
// object.
class Other : public Component {
public:
    int kValue = 0;
    static void RegisterFields(FieldTable& t) { t.Add("kValue", &Other::kValue); }
};

class Probe : public Component {
public:
    int kCount = 0;
    float kSpeed = 0;
    bool kFlag = false;
    // The initial value differs from every label in the templates, so an event with "unset" means
    // the field was never set.
    std::string kLabel = "unset";
    Vector3 kOffset;
    Color kTint;
    Mode kMode = Mode::Idle;
    std::vector<int> kList;
    nlohmann::json kExtra;
    SceneObject* kBody = nullptr;
    // A handle instead of a plain pointer; both kinds must bind from the same reference syntax.
    Ref<SceneObject> kWeakBody;
    Other* kOther = nullptr;
    Probe* kPeer = nullptr;
    // The base type does not say which component is meant, so the template has to name it with
    // "component".
    Object* kAny = nullptr;
    std::vector<SceneObject*> kBalls;
    std::vector<Var> m_vars;
    TextAsset* kText = nullptr;
    // Counts as a use of the asset, unlike the plain pointer above it.
    StrongRef<TextAsset> kHeld;
    // A string field given an asset reference receives the asset's name, with no lookup.
    std::string kAssetName;

    // The names added here are the keys a template's "fields" may use. A member that is not added
    // cannot be set from a template: its key is reported as "no such field".
    static void RegisterFields(FieldTable& t) {
        t.Add("kCount", &Probe::kCount);
        t.Add("kSpeed", &Probe::kSpeed);
        t.Add("kFlag", &Probe::kFlag);
        t.Add("kLabel", &Probe::kLabel);
        t.Add("kOffset", &Probe::kOffset);
        t.Add("kTint", &Probe::kTint);
        t.Add("kMode", &Probe::kMode);
        t.Add("kList", &Probe::kList);
        t.Add("kExtra", &Probe::kExtra);
        t.Add("kBody", &Probe::kBody);
        t.Add("kWeakBody", &Probe::kWeakBody);
        t.Add("kOther", &Probe::kOther);
        t.Add("kPeer", &Probe::kPeer);
        t.Add("kAny", &Probe::kAny);
        t.Add("kBalls", &Probe::kBalls);
        t.Add("m_vars", &Probe::m_vars);
        t.Add("kText", &Probe::kText);
        t.Add("kHeld", &Probe::kHeld);
        t.Add("kAssetName", &Probe::kAssetName);
    }

protected:
    // Records the order, and whether the references were already bound.
    void Awake() override {
        // A label "first" with both references bound gives "first:Awake+body+peer"; an unbound one
        // leaves out its suffix.
        gEvents.push_back(kLabel + ":Awake" + (kBody ? "+body" : "") + (kPeer ? "+peer" : ""));
    }
    void OnEnable() override { gEvents.push_back(kLabel + ":OnEnable"); }
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        FieldTable::RegisterComponent<Probe>("Probe");
        FieldTable::RegisterComponent<Other>("Other");
        // The tests provoke errors on purpose, so these are collected in mErrors and kept out of
        // the normal log output.
        Log::SetDefaultSinkEnabled(false);
        // Captures the fixture, so TearDown has to remove it before the fixture goes away.
        mListener = Log::AddListener([this](LogType type, std::string_view text) {
            if (type == LogType::Error) mErrors.emplace_back(text);
        });
    }
    void TearDown() override {
        // A resolver set by a test refers to locals of that test, which are already gone here.
        Template::SetAssetResolver({});
        Log::RemoveListener(mListener);
        Log::SetDefaultSinkEnabled(true);
        // Assets are global. Without this, a later test that expects an asset count of 0 would see
        // the templates of earlier ones.
        Assets::DestroyAll();
    }
    // Uses EXPECT since ASSERT cannot return from a function with a result. A result that is not
    // null means only that the text was JSON; whether it is a usable template shows in
    // Instantiate.
    Template* Make(const std::string& json, const std::string& name = "t") {
        Template* t = Template::Load(json, name);
        EXPECT_NE(t, nullptr) << json;
        return t;
    }
    // Counts lines, not occurrences: each comparison adds 0 or 1, so a line that holds the part
    // twice still counts once.
    int ErrorsWith(std::string_view part) const {
        int n = 0;
        for (const auto& e : mErrors) n += e.find(part) != std::string::npos;
        return n;
    }
    std::string AllErrors() const {
        std::string all;
        for (const auto& e : mErrors) all += e + "\n";
        return all;
    }

    // Its existence gives Instantiate a running scene.
    Runtime runtime;
    int mListener = 0;
    std::vector<std::string> mErrors;
};

// Every "ref" is a path from the template's root, and an empty path is the root itself. Short
// forms are mixed in on purpose: "rotation" as one number turns about z, a two-number "scale" gets
// z 1, a two-number vector field gets z 0, and a three-number tint gets alpha 1.
const char* kFrame = R"({
  "name": "frame", "layer": 5, "tag": "UI",
  "position": [1, 2, 3], "rotation": 90, "scale": [2, 2],
  "components": [
    {"type": "Probe", "fields": {
      "kLabel": "root", "kCount": 7, "kSpeed": 1.5, "kFlag": true, "kOffset": [1, 2],
      "kTint": [0.5, 0.25, 1], "kMode": 2, "kList": [3, 4], "kExtra": {"k": [1]},
      "kBody": {"ref": "body"}, "kWeakBody": {"ref": "body"}, "kOther": {"ref": "body/arm"},
      "kPeer": {"ref": "body/arm", "component": "Probe"}, "kAny": {"ref": "body/arm", "component": "Other"},
      "kBalls": [{"ref": "ball1"}, {"ref": "ball2"}, null],
      "m_vars": [{"m_name": "u_arm", "m_object": {"ref": "body/arm"}}, {"m_name": "u_root", "m_object": {"ref": ""}}]
    }}
  ],
  "children": [
    {"name": "body", "position": [0, 1], "children": [
      {"name": "arm", "rotation": [0, 0, 45], "components": [
        {"type": "Other", "fields": {"kValue": 3}},
        {"type": "Probe", "fields": {"kLabel": "arm", "kBody": {"ref": "body"}}}
      ]}
    ]},
    {"name": "ball1", "active": false},
    {"name": "ball2", "layer": 3}
  ]
})";

TEST_F(TemplateTest, RoundTripTwoCopiesAreIndependentAndBindIntoThemselves) {
    Template* t = Make(kFrame, "frame");
    SceneObject* a = t->Instantiate();
    SceneObject* b = t->Instantiate();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(mErrors.empty()) << AllErrors();
    ASSERT_NE(a, b);

    // Both copies go through the same checks, so a reference bound into the other copy fails on
    // one of them.
    for (SceneObject* copy : {a, b}) {
        EXPECT_EQ(copy->name(), "frame");
        EXPECT_EQ(copy->layer(), 5);
        EXPECT_EQ(copy->tag(), "UI");
        EXPECT_EQ(copy->transform().localPosition(), (Vector3{1, 2, 3}));
        EXPECT_NEAR(copy->transform().localEulerZ(), 90, 1e-3);
        EXPECT_EQ(copy->transform().localScale(), (Vector3{2, 2, 1}));
        ASSERT_EQ(copy->childCount(), 3);
        SceneObject* body = copy->Find("body");
        SceneObject* arm = copy->Find("body/arm");
        ASSERT_NE(arm, nullptr);
        EXPECT_NEAR(arm->transform().localEulerZ(), 45, 1e-3);
        EXPECT_FALSE(copy->Find("ball1")->activeSelf());
        EXPECT_EQ(copy->Find("ball2")->layer(), 3);

        // Components by type name, with their fields.
        auto* p = copy->GetComponent<Probe>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->kCount, 7);
        EXPECT_FLOAT_EQ(p->kSpeed, 1.5f);
        EXPECT_TRUE(p->kFlag);
        EXPECT_EQ(p->kOffset, (Vector3{1, 2, 0}));
        EXPECT_EQ(p->kTint, (Color{0.5f, 0.25f, 1, 1}));
        EXPECT_EQ(p->kMode, Mode::Run);
        EXPECT_EQ(p->kList, (std::vector<int>{3, 4}));
        // The field keeps the JSON as it stands, with its nesting.
        EXPECT_EQ(p->kExtra, nlohmann::json::parse(R"({"k":[1]})"));
        ASSERT_EQ(arm->componentCount(), 2);
        EXPECT_EQ(arm->GetComponent<Other>()->kValue, 3);

        // References point into this copy.
        EXPECT_EQ(p->kBody, body);
        EXPECT_EQ(p->kWeakBody.Get(), body);
        // No component is named here, so the field's own type selects it.
        EXPECT_EQ(p->kOther, arm->GetComponent<Other>());
        EXPECT_EQ(p->kPeer, arm->GetComponent<Probe>());
        EXPECT_EQ(p->kAny, arm->GetComponent<Other>());
        // The null entry keeps its place in the list.
        EXPECT_EQ(p->kBalls, (std::vector<SceneObject*>{copy->Find("ball1"), copy->Find("ball2"), nullptr}));
        ASSERT_EQ(p->m_vars.size(), 2u);
        EXPECT_EQ(p->m_vars[0].m_name, "u_arm");
        EXPECT_EQ(p->m_vars[0].m_object, arm);
        EXPECT_EQ(p->m_vars[1].m_object, copy);
        // The path starts at the root even for a component deep in the tree: "arm" has no child
        // called "body".
        EXPECT_EQ(arm->GetComponent<Probe>()->kBody, body);
    }

    // Changing one copy leaves the other, and the template, as they were.
    a->GetComponent<Probe>()->kCount = 99;
    a->GetComponent<Probe>()->kList.push_back(5);
    a->Find("body")->SetName("renamed");
    a->transform().SetLocalPosition({9, 9, 9});
    // Removes a child of the first copy only; the count of 3 on the second one is checked below.
    Object::DestroyImmediate(a->Find("ball2"));
    EXPECT_EQ(b->GetComponent<Probe>()->kCount, 7);
    EXPECT_EQ(b->GetComponent<Probe>()->kList, (std::vector<int>{3, 4}));
    EXPECT_NE(b->Find("body"), nullptr);
    EXPECT_EQ(b->transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(b->childCount(), 3);
    // A copy made after the changes shows that the template itself kept its values.
    SceneObject* c = t->Instantiate();
    EXPECT_EQ(c->GetComponent<Probe>()->kCount, 7);
    EXPECT_NE(c->Find("body"), nullptr);
}

TEST_F(TemplateTest, InstantiatesUnderAParentAndAwakesInTreeOrderAfterBinding) {
    // "late" is created after "first" but referenced by it: bound before any Awake runs.
    Template* t = Make(R"({
      "components": [{"type": "Probe", "fields": {"kLabel": "first", "kBody": {"ref": "late"},
                                                  "kPeer": {"ref": "late", "component": "Probe"}}}],
      "children": [
        {"name": "off", "active": false, "components": [{"type": "Probe", "fields": {"kLabel": "off"}}]},
        {"name": "mid", "components": [{"type": "Probe", "enabled": false, "fields": {"kLabel": "disabled"}}],
         "children": [{"name": "deep", "components": [{"type": "Probe", "fields": {"kLabel": "deep"}}]}]},
        {"name": "late", "components": [{"type": "Probe", "fields": {"kLabel": "late"}}]}
      ]})", "order");
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* copy = t->Instantiate(parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->name(), "order");  // no name: the template's
    // Everything ran inside Instantiate, before the caller's next step.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"first:Awake+body+peer", "first:OnEnable", "disabled:Awake",
                                                 "deep:Awake", "deep:OnEnable", "late:Awake", "late:OnEnable"}));
    gEvents.clear();
    copy->Find("off")->SetActive(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"off:Awake", "off:OnEnable"}));

    // Under an inactive parent nothing wakes until the parent is activated.
    gEvents.clear();
    parent->SetActive(false);
    gEvents.clear();
    SceneObject* asleep = t->Instantiate(parent);
    ASSERT_NE(asleep, nullptr);
    // The copy's own flag is on; it sleeps only because of its parent.
    EXPECT_TRUE(asleep->activeSelf());
    EXPECT_TRUE(gEvents.empty());
    parent->SetActive(true);
    // Searches instead of comparing the whole list, because the earlier copy under the same parent
    // is enabled again too and adds its own events.
    EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "first:Awake+body+peer"), gEvents.end());

    // An inactive root stays inactive and asleep.
    gEvents.clear();
    Template* off = Make(R"({"active": false, "components": [{"type": "Probe"}]})", "offroot");
    SceneObject* o = off->Instantiate();
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(TemplateTest, FaultsAreLoggedWithNameAndPathAndTheRestLoads) {
    struct Case {
        const char* json;
        const char* log;  // expected in one error line
    };
    // Each case has one fault and the text its log line must contain. Some are less plain than
    // they look: 1e3 is a floating-point number to the JSON reader, so an integer field refuses it
    // although its value is whole, and 99999999999 does not fit in an int. For kOther the object
    // "a" does exist but has no component of that type.
    const Case cases[] = {
        {R"({"children": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Nope"}]}]}]})",
         "Template 'bad' at 'a/b': unknown component type 'Nope'"},
        {R"({"components": [{"type": "Probe", "fields": {"kBody": {"ref": "a/missing"}}}]})",
         "Template 'bad' at '': Probe.kBody: missing reference: no object at 'a/missing'"},
        {R"({"components": [{"type": "Probe", "fields": {"kOther": {"ref": "a"}}}]})",
         "Template 'bad' at '': Probe.kOther: missing reference: no component of the field's type on 'a'"},
        {R"({"components": [{"type": "Probe", "fields": {"kPeer": {"ref": "a", "component": "Other"}}}]})",
         "Probe.kPeer: missing reference: no Other on 'a'"},
        {R"({"components": [{"type": "Probe", "fields": {"kText": {"asset": "x"}}}]})",
         "Probe.kText: missing reference: asset 'x' not found"},
        {R"({"components": [{"type": "Probe", "fields": {"kNoSuch": 1}}]})", "at '': Probe.kNoSuch: no such field"},
        {R"({"components": [{"type": "Probe", "fields": {"kCount": "seven"}}]})", "Probe.kCount: expected an integer"},
        {R"({"components": [{"type": "Probe", "fields": {"kCount": 1e3}}]})", "Probe.kCount: expected an integer"},
        {R"({"components": [{"type": "Other", "fields": {"kValue": 99999999999}}]})", "integer out of range"},
        {R"({"components": [{"type": "Probe", "fields": {"kOffset": [1]}}]})", "Probe.kOffset: expected [x, y, z]"},
        {R"({"components": [{"type": "Probe", "fields": {"kBody": "a"}}]})", "expected a reference"},
        {R"({"children": [{"name": "a", "position": "up"}]})", "at 'a': \"position\" must be"},
        {R"({"children": [{"name": "a", "layer": 32}]})", "at 'a': \"layer\" must be"},
        {R"({"children": [{"name": "a", "bogus": 1}]})", "at 'a': unknown member \"bogus\""},
        {R"({"children": [{"name": "a"}, 7]})", "at '': a child must be an object"},
        {R"({"components": {"type": "Probe"}})", "at '': \"components\" must be an array"},
        {R"({"components": [{"fields": {}}]})", "at '': a component must be an object with a \"type\""},
    };
    for (const Case& c : cases) {
        mErrors.clear();
        gEvents.clear();
        // Every case has a healthy object "a" and a root probe that still loads.
        nlohmann::json doc = nlohmann::json::parse(c.json);
        // The outer braces are the array's list, the next pair an object and the innermost a name
        // and value. A case that brings its own children includes an "a" itself.
        if (!doc.contains("children")) doc["children"] = nlohmann::json::array({{{"name", "a"}}});
        if (!doc.contains("components"))
            doc["components"] = nlohmann::json::array({{{"type", "Probe"}, {"fields", {{"kCount", 4}}}}});
        Template* t = Make(doc.dump(), "bad");
        SceneObject* copy = t->Instantiate();
        ASSERT_NE(copy, nullptr) << c.json;
        // Exactly one line: the fault is neither lost nor reported again by a later step.
        EXPECT_EQ(ErrorsWith(c.log), 1) << c.json << "\n" << AllErrors();
        EXPECT_NE(copy->Find("a"), nullptr) << c.json;
        // Logged once per template, not again for the next copy.
        ASSERT_NE(t->Instantiate(), nullptr);
        EXPECT_EQ(ErrorsWith(c.log), 1) << c.json;
    }

    // A field that fails leaves its value as it was; the others are set.
    mErrors.clear();
    Template* partial = Make(R"({"components": [{"type": "Probe", "fields": {
        "kCount": "x", "kSpeed": 2, "kBody": {"ref": "gone"}, "kBalls": [{"ref": "gone"}, {"ref": ""}]}}]})",
                             "partial");
    SceneObject* copy = partial->Instantiate();
    ASSERT_NE(copy, nullptr);
    auto* p = copy->GetComponent<Probe>();
    EXPECT_EQ(p->kCount, 0);
    EXPECT_FLOAT_EQ(p->kSpeed, 2);
    EXPECT_EQ(p->kBody, nullptr);
    // A reference that fails leaves null in its slot, so the root stays at index 1 instead of
    // moving up to 0.
    EXPECT_EQ(p->kBalls, (std::vector<SceneObject*>{nullptr, copy}));  // indices keep their meaning
    EXPECT_EQ(ErrorsWith("Template 'partial' at '': Probe.kBalls: missing reference"), 1) << AllErrors();
}

TEST_F(TemplateTest, DocumentsThatAreNoTemplatesFailWithoutACopy) {
    EXPECT_EQ(Template::Load("{not json", "broken"), nullptr);
    EXPECT_EQ(ErrorsWith("Template 'broken': not JSON"), 1);
    // Text that cannot be parsed leaves no asset behind.
    EXPECT_EQ(Assets::Count(), 0u);

    Template* list = Make("[1, 2]", "list");
    // An array is valid JSON, so loading succeeds, but there is no tree to build from.
    EXPECT_EQ(list->tree(), nullptr);
    // Counted beforehand, so that a half-built root left by the failed call would show.
    const int roots = runtime.scene().rootCount();
    EXPECT_EQ(list->Instantiate(), nullptr);
    EXPECT_EQ(ErrorsWith("Template 'list' at '': not a template"), 1);
    EXPECT_EQ(runtime.scene().rootCount(), roots);

    // Nesting beyond the limit is cut off, not followed down the stack. (200 levels are two
    // JSON levels each, within the reader's limit of 512; a deeper text is not JSON to it.)
    std::string deep = R"({"name":"n"})";
    // Each pass wraps the text in one more object with a children array, giving 201 nested objects
    // in the end.
    for (int i = 0; i < 200; ++i) deep = R"({"name":"n","children":[)" + deep + "]}";
    Template* tall = Template::Load(deep, "tall");
    ASSERT_NE(tall, nullptr);
    SceneObject* copy = tall->Instantiate();
    ASSERT_NE(copy, nullptr);
    // The copy is still made down to the limit, and the cut is reported once.
    EXPECT_EQ(ErrorsWith("children nested too deep"), 1);
}

TEST_F(TemplateTest, AssetReferencesGoThroughTheResolver) {
    const std::string json = R"({"components": [{"type": "Probe", "fields": {
        "kText": {"asset": "greeting"}, "kHeld": {"asset": "greeting"}, "kAssetName": {"asset": "ui/atlas"}}}]})";
    TextAsset* greeting = Assets::Create<TextAsset>(std::string("hi"), std::string("greeting"));
    Template* t = Make(json, "assets");

    // No resolver: names still arrive where a name is wanted; asset fields stay none.
    SceneObject* bare = t->Instantiate();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetComponent<Probe>()->kText, nullptr);
    EXPECT_EQ(bare->GetComponent<Probe>()->kAssetName, "ui/atlas");
    // The message names the asset that was asked for, the same as when a resolver does not know
    // it.
    EXPECT_EQ(ErrorsWith("Template 'assets' at '': Probe.kText: missing reference: asset 'greeting' not found"), 1);

    std::vector<std::string> asked;
    Template::SetAssetResolver([&](std::string_view name) -> Asset* {
        asked.emplace_back(name);
        if (name == "greeting") return greeting;
        // Hands back a template, which is an asset but not a TextAsset, to provoke the type check
        // below.
        if (name == "self") return Assets::FindAll<Template>().front();
        return nullptr;
    });
    SceneObject* copy = t->Instantiate();
    auto* p = copy->GetComponent<Probe>();
    EXPECT_EQ(p->kText, greeting);
    EXPECT_EQ(p->kHeld.Get(), greeting);
    // Only kHeld counts; the plain pointer in kText does not keep the asset in use.
    EXPECT_EQ(greeting->useCount(), 1);
    // One request for each of the two asset fields. "ui/atlas" is never asked for, because the
    // string field needs no asset.
    EXPECT_EQ(asked, (std::vector<std::string>{"greeting", "greeting"}));

    // An asset of another kind is refused.
    Template* wrong = Make(R"({"components": [{"type": "Probe", "fields": {"kText": {"asset": "self"}}}]})", "wrong");
    ASSERT_NE(wrong->Instantiate(), nullptr);
    EXPECT_EQ(ErrorsWith("Template 'wrong' at '': Probe.kText: asset 'self' is not of the field's type"), 1)
        << AllErrors();
}

// A plain TEST, since the fixture's Runtime would provide a scene. It therefore does its own
// listener, sink and asset cleanup.
TEST(TemplateNoScene, NothingIsMadeWithoutARunningScene) {
    // Stops here if a scene is still current, because the rest would then prove nothing.
    ASSERT_EQ(Scene::Current(), nullptr);
    std::vector<std::string> errors;
    Log::SetDefaultSinkEnabled(false);
    int id = Log::AddListener([&](LogType, std::string_view text) { errors.emplace_back(text); });
    Template* t = Template::Load(R"({"name": "x"})", "noscene");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Instantiate(), nullptr);
    Log::RemoveListener(id);
    Log::SetDefaultSinkEnabled(true);
    Assets::DestroyAll();
    // Comparing the whole list also shows that loading logged nothing: a template can be loaded
    // before any scene runs.
    EXPECT_EQ(errors, (std::vector<std::string>{"Template 'noscene' at '': cannot instantiate: no scene is running"}));
}

TEST_F(TemplateTest, AwakeNoteLogsWhereItWokeAndItsTarget) {
    // The type must be known by name before the template below is instantiated.
    AwakeNote::Register();
    std::vector<std::string> lines;
    // Takes lines of every type, so the comparison below also fails on any extra message.
    int id = Log::AddListener([&](LogType, std::string_view text) { lines.emplace_back(text); });
    Template* t = Make(R"({"name": "demo", "children": [
        {"name": "a", "components": [{"type": "AwakeNote", "fields": {"text": "one", "target": {"ref": "b"}}}]},
        {"name": "b", "components": [{"type": "AwakeNote", "fields": {"text": "two"}}]}]})");
    // The given parent becomes the first part of the logged paths.
    ASSERT_NE(t->Instantiate(SceneObject::Create("root")), nullptr);
    Log::RemoveListener(id);
    // The first note can already print its target although "b" wakes after it, because references
    // are bound before any Awake. A note without a target prints "none".
    EXPECT_EQ(lines, (std::vector<std::string>{"[AwakeNote] one at root/demo/a -> root/demo/b",
                                               "[AwakeNote] two at root/demo/b -> none"}));
}

}  // namespace
