/*
 * Binds the scroll components to script names. Each Register opens a class or module scope and
 * adds its functions and properties to it, mostly from the row tables. When a script calls one,
 * the function finds its component from argument 1, converts the other arguments, calls the
 * component and puts the result, if there is one. The ScrollView functions differ: they take a
 * scroll area and reach the component through its settings. A wrong self throws, raises a fixed
 * text or is passed over quietly, depending on the function.
 */
#include "ui/scroll/LuaToScroll.h"

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/GCOptimize.h"
#include "platform/ScriptArray.h"
#include "platform/ScriptVector.h"
#include "script/LuaRgsHelper.h"
#include "ui/scroll/M3SVSettings.h"
#include "ui/scroll/M3UIScrollEndless.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/scroll/ScrollSurface.h"

namespace {

// One script function: the name scripts use and the native body behind it.
struct Row {
    const char* name;
    LuaRgsHelper::NativeFunction function;
};

// Self of a class function: its component of T, or none.
template <class T>
T* SelfOf() {
    return LuaRgsHelper::GetComponent<T>(1);
}

// Self of a function without an error text of its own.
template <class T>
T& Require(const char* className) {
    T* self = SelfOf<T>();
    // The class name appears only in the message; the type check itself is the component lookup
    // for T.
    if (!self) throw std::invalid_argument(std::string("self is not a ") + className);
    return *self;
}

// Self of a function with an error text: the text is raised as a script error.
template <class T>
T& RequireOr(const char* text) {
    T* self = SelfOf<T>();
    // The dereference below relies on RgsError not returning when self is null.
    if (!self) LuaRgsHelper::RgsError(false, text);
    return *self;
}

// Pager and List look the component up anew on each call, so no pointer is kept between script
// calls.
M3UIScrollEndless& Pager() { return Require<M3UIScrollEndless>("ScrollEndless"); }
M3UIScrollObjects& List() { return Require<M3UIScrollObjects>("ScrollObjects"); }

// A pager function of one argument: self is checked first, then argument 2 is read as A.
template <class A>
int PagerCall(void (M3UIScrollEndless::*method)(A)) {
    // With both self and argument wrong, the error is therefore about self. Callers spell out A,
    // and it must be the method's exact parameter type or the call does not compile.
    M3UIScrollEndless& pager = Pager();
    (pager.*method)(LuaRgsHelper::Get<A>(2));
    return 0;
}

// The content object of a scroll area given at argument 1 (a scene object or a component):
// the tabGo of its M3SVSettings; none without either.
engine::SceneObject* TabGo() {
    engine::SceneObject* object = LuaRgsHelper::GetSceneObject(1);
    const M3SVSettings* settings = GCOptimize::X_GetComponent<M3SVSettings>(object);
    // Null has two causes here, no settings component or an empty tabGo, and callers treat both
    // alike.
    return settings ? settings->tabGo.Get() : nullptr;
}

// A program callback that calls fn as a protected script call without arguments.
std::function<void()> ProtectedCall(std::shared_ptr<vorn::LuaFunction> fn) {
    // The closure shares ownership of the script function, which therefore lives as long as the
    // callback is stored, even if the script drops its own reference.
    return [fn = std::move(fn)] {
        // The state is read when the callback fires, not when it is made, so a callback that fires
        // while there is no state does nothing.
        lua_State* L = LuaToAddonMgr::m_L;
        if (!L) return;
        // The value returned here belongs to this one call and must be handed to the PCall that
        // completes it; the 0 is the argument count.
        const std::int32_t top = LuaRgsHelper::PCallCreate(L, fn);
        LuaRgsHelper::PCall(L, top, 0);
    };
}

// The setter of one of the list's four script callbacks, named `key` in its map.
int SetListCallback(const char* key, std::function<void()> M3UIScrollObjects::*field) {
    // The key completes the error text, for example "invalid arguments to method:
    // ScrollObjects.OnDragWithinBounds".
    M3UIScrollObjects& list =
        RequireOr<M3UIScrollObjects>((std::string("invalid arguments to method: ScrollObjects.") + key).c_str());
    // A property setter finds the assigned value at position 3, whereas the methods read their
    // first argument from position 2.
    std::shared_ptr<vorn::LuaFunction> fn = LuaRgsHelper::GetFunction(3, false);
    // Must stay ahead of the next line, which moves fn away. Without a function the field becomes
    // an empty std::function, which removes the earlier callback.
    list.SetScriptFunc(key, fn);
    list.*field = fn ? ProtectedCall(std::move(fn)) : nullptr;
    return 0;
}

// The count in the type has to follow the list: a count too small does not compile, and one too
// large leaves rows of null pointers that Register would pass on.
constexpr std::array<Row, 4> kViewRows = {{
    {"SetCardSpacing", &LuaToScrollView::SetCardSpacing},
    {"SetScrollWheelFactor", &LuaToScrollView::SetScrollWheelFactor},
    {"GetScrollEndless", &LuaToScrollView::GetScrollEndless},
    {"GetScrollObjects", &LuaToScrollView::GetScrollObjects},
}};

// Holds the methods only; Register adds the pager's two properties, GO_capa and OnDragingPage, by
// hand.
constexpr std::array<Row, 10> kEndlessRows = {{
    {"Init", &LuaToScrollEndless::Init},
    {"ResetPosition", &LuaToScrollEndless::ResetPosition},
    {"GetTab", &LuaToScrollEndless::GetTab},
    {"SetCapacity", &LuaToScrollEndless::SetCapacity},
    {"SetDragScroll", &LuaToScrollEndless::SetDragScroll},
    {"SetDragMomentum", &LuaToScrollEndless::SetDragMomentum},
    {"SetCenterOnIndex", &LuaToScrollEndless::SetCenterOnIndex},
    {"SetCenterOnChild", &LuaToScrollEndless::SetCenterOnChild},
    {"SetGapOnSurface", &LuaToScrollEndless::SetGapOnSurface},
    {"RestrainScroll", &LuaToScrollEndless::RestrainScroll},
}};

constexpr std::array<Row, 6> kObjectsRows = {{
    {"Init", &LuaToScrollObjects::Init},
    {"ResetPosition", &LuaToScrollObjects::ResetPosition},
    {"RepositionNow", &LuaToScrollObjects::RepositionNow},
    {"ConstrainOffset", &LuaToScrollObjects::ConstrainOffset},
    {"SetRestrictBounds", &LuaToScrollObjects::SetRestrictBounds},
    {"RestrainScroll", &LuaToScrollObjects::RestrainScroll},
}};

// A property with separate read and write functions; a null pointer stands for the direction that
// is not offered.
struct PropertyRow {
    const char* name;
    LuaRgsHelper::NativeFunction getter;
    LuaRgsHelper::NativeFunction setter;
};

// All four are write-only and end in SetListCallback.
constexpr std::array<PropertyRow, 4> kObjectsProperties = {{
    {"OnDragWithinBounds", nullptr, &LuaToScrollObjects::OnDragWithinBounds_set},
    {"OnDragWhenFinished", nullptr, &LuaToScrollObjects::OnDragWhenFinished_set},
    {"OnDragWhenStarted", nullptr, &LuaToScrollObjects::OnDragWhenStarted_set},
    {"OnDragAfterRecycle", nullptr, &LuaToScrollObjects::OnDragAfterRecycle_set},
}};

}  // namespace

// ---- ScrollSurface ----

void LuaToScrollSurface::Register(lua_State* /*state*/) {
    // The scope needs a name so that it lives until the function returns. As an unnamed temporary
    // it would end on this line, before the registrations below.
    LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass<ScrollSurface, engine::Component>("ScrollSurface");
    LuaRgsHelper::ClassType<ScrollSurface>();
    LuaRgsHelper::FunctionX("ResetItem", &ResetItem);
    LuaRgsHelper::FunctionX("GetIsNearest", &GetIsNearest);
    // Read-only, as the setter is null.
    LuaRgsHelper::PropertyX("GO_index", &GO_index_get, nullptr);
}

int LuaToScrollSurface::ResetItem(lua_State* /*L*/) {
    RequireOr<ScrollSurface>("invalid arguments to method: ScrollSurface.ResetItem").ResetItem();
    return 0;
}

int LuaToScrollSurface::GetIsNearest(lua_State* /*L*/) {
    const ScrollSurface* slot = SelfOf<ScrollSurface>();
    // A missing component answers false here, while ResetItem and GO_index raise an error for it.
    return LuaRgsHelper::Put(slot ? slot->GetIsNearest() : false);
}

int LuaToScrollSurface::GO_index_get(lua_State* /*L*/) {
    return LuaRgsHelper::Put(RequireOr<ScrollSurface>("invalid arguments to method: ScrollSurface.gid").gid());
}

// ---- ScrollView ----

void LuaToScrollView::Register(lua_State* /*state*/) {
    // A module rather than a class, so its functions have no component as self and start from
    // TabGo instead.
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("ScrollView");
    for (const Row& row : kViewRows) LuaRgsHelper::FunctionX(row.name, row.function);
}

int LuaToScrollView::SetCardSpacing(lua_State* /*L*/) {
    // Argument 2 is read only once a pager is found, so without one even a bad value goes
    // unnoticed. The function stores the spacing and starts no new layout itself.
    if (M3UIScrollEndless* pager = GCOptimize::X_GetComponent<M3UIScrollEndless>(TabGo()))
        pager->spacing = LuaRgsHelper::Get<std::int32_t>(2);
    return 0;
}

int LuaToScrollView::SetScrollWheelFactor(lua_State* /*L*/) {
    // The view is searched from the content object up through its parents, unlike the pager and
    // the list, which are looked up on the content object directly.
    if (engine::SceneObject* tabGo = TabGo())
        if (M3UIScrollView* view = tabGo->GetComponentInParent<M3UIScrollView>(true))
            view->scrollWheelFactor = LuaRgsHelper::Get<float>(2);
    return 0;
}

int LuaToScrollView::GetScrollEndless(lua_State* /*L*/) {
    // A missing component is no error: the null pointer is put as the result, and the script has
    // to test for it. GetScrollObjects works the same way.
    return LuaRgsHelper::Put(GCOptimize::X_GetComponent<M3UIScrollEndless>(TabGo()));
}

int LuaToScrollView::GetScrollObjects(lua_State* /*L*/) {
    return LuaRgsHelper::Put(GCOptimize::X_GetComponent<M3UIScrollObjects>(TabGo()));
}

// ---- ScrollObjects ----

void LuaToScrollObjects::Register(lua_State* /*state*/) {
    LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass<M3UIScrollObjects, engine::Component>("ScrollObjects");
    LuaRgsHelper::ClassType<M3UIScrollObjects>();
    for (const Row& row : kObjectsRows) LuaRgsHelper::FunctionX(row.name, row.function);
    for (const PropertyRow& row : kObjectsProperties) LuaRgsHelper::PropertyX(row.name, row.getter, row.setter);
}

int LuaToScrollObjects::Init(lua_State* /*L*/) {
    List().Init();
    return 0;
}

int LuaToScrollObjects::ResetPosition(lua_State* /*L*/) {
    List().ResetPosition(false);
    return 0;
}

int LuaToScrollObjects::RepositionNow(lua_State* /*L*/) {
    List().RepositionNow();
    return 0;
}

int LuaToScrollObjects::ConstrainOffset(lua_State* L) {
    M3UIScrollObjects& list =
        RequireOr<M3UIScrollObjects>("invalid arguments to method: ScrollObjects.ConstraitOffset");
    M3UIScrollView* view = list.scrollView();
    // A list without a view answers the zero vector, so the script gets a vector either way.
    vorn::ScriptVector::Push(L, view ? view->ConstrainOffset() : engine::Vector3{0, 0, 0});
    return 1;
}

int LuaToScrollObjects::SetRestrictBounds(lua_State* L) {
    M3UIScrollObjects& list = List();
    // Only a real boolean true counts: the number 1 or the string "true" gives false, and so does
    // a missing argument.
    const bool instant = lua_isboolean(L, 2) && lua_toboolean(L, 2) != 0;
    if (M3UIScrollView* view = list.scrollView()) {
        view->ClearBounds();
        view->RestrictWithinBounds(instant);
    }
    return 0;
}

int LuaToScrollObjects::RestrainScroll(lua_State* /*L*/) {
    // The list is fetched before argument 2 is read, the same order PagerCall keeps for the pager.
    M3UIScrollObjects& list = List();
    list.RestrainScroll(LuaRgsHelper::Get<std::int32_t>(2));
    return 0;
}

int LuaToScrollObjects::OnDragWithinBounds_set(lua_State* /*L*/) {
    // Key and field must name the same callback: the key files the function in the list's map, and
    // the field is what the program calls. The three setters below follow the same pattern.
    return SetListCallback("OnDragWithinBounds", &M3UIScrollObjects::onDragWithinBounds);
}

int LuaToScrollObjects::OnDragWhenFinished_set(lua_State* /*L*/) {
    return SetListCallback("OnDragWhenFinished", &M3UIScrollObjects::onDragWhenFinished);
}

int LuaToScrollObjects::OnDragWhenStarted_set(lua_State* /*L*/) {
    return SetListCallback("OnDragWhenStarted", &M3UIScrollObjects::onDragWhenStarted);
}

int LuaToScrollObjects::OnDragAfterRecycle_set(lua_State* /*L*/) {
    return SetListCallback("OnDragAfterRecycle", &M3UIScrollObjects::onDragAfterRecycle);
}

// ---- ScrollEndless ----

void LuaToScrollEndless::Register(lua_State* /*state*/) {
    LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass<M3UIScrollEndless, engine::Component>("ScrollEndless");
    LuaRgsHelper::ClassType<M3UIScrollEndless>();
    for (const Row& row : kEndlessRows) LuaRgsHelper::FunctionX(row.name, row.function);
    LuaRgsHelper::PropertyX("GO_capa", &GO_capa_get, nullptr);
    LuaRgsHelper::PropertyX("OnDragingPage", nullptr, &OnDragingPage_set);
}

int LuaToScrollEndless::Init(lua_State* /*L*/) {
    M3UIScrollEndless& pager = Pager();
    // ForceAwake can run code that destroys the pager, which would leave the plain reference
    // dangling. The Ref notices this, and Init is then skipped.
    const engine::Ref<M3UIScrollEndless> alive(&pager);
    pager.ForceAwake();
    if (alive) pager.Init();
    return 0;
}

int LuaToScrollEndless::ResetPosition(lua_State* /*L*/) {
    Pager().ResetPosition();
    return 0;
}

int LuaToScrollEndless::GetTab(lua_State* /*L*/) {
    const M3UIScrollEndless& pager = Pager();
    std::vector<vorn::Var> slots;
    slots.reserve(pager.GetTab().size());
    // A slot whose object is gone still adds an entry, so positions match the pager's: three slots
    // with the second destroyed give three entries.
    for (const engine::Ref<ScrollSurface>& slot : pager.GetTab()) slots.push_back(vorn::Var::FromEngine(slot.Get()));
    // The array is built from a separate vector, so slots the pager adds or removes later do not
    // change what the script holds.
    LuaToAddonMgr::PushObject(vorn::MakeArray(std::move(slots)));
    return 1;
}

int LuaToScrollEndless::SetCapacity(lua_State* /*L*/) {
    // The type given here fixes how the script value is converted: integers for capacity, index,
    // gap and restrain, floats for the two drag settings, a boolean for SetCenterOnChild.
    return PagerCall<std::int32_t>(&M3UIScrollEndless::SetCapacity);
}

int LuaToScrollEndless::SetDragScroll(lua_State* /*L*/) {
    return PagerCall<float>(&M3UIScrollEndless::SetDragScroll);
}

int LuaToScrollEndless::SetDragMomentum(lua_State* /*L*/) {
    return PagerCall<float>(&M3UIScrollEndless::SetDragMomentum);
}

int LuaToScrollEndless::SetCenterOnIndex(lua_State* /*L*/) {
    return PagerCall<std::int32_t>(&M3UIScrollEndless::SetCenterOnIndex);
}

int LuaToScrollEndless::SetCenterOnChild(lua_State* /*L*/) {
    return PagerCall<bool>(&M3UIScrollEndless::SetCenterOnChild);
}

int LuaToScrollEndless::SetGapOnSurface(lua_State* /*L*/) {
    return PagerCall<std::int32_t>(&M3UIScrollEndless::SetGapOnSurf);
}

int LuaToScrollEndless::RestrainScroll(lua_State* /*L*/) {
    return PagerCall<std::int32_t>(&M3UIScrollEndless::RestrainScroll);
}

int LuaToScrollEndless::GO_capa_get(lua_State* /*L*/) { return LuaRgsHelper::Put(Pager().Capa()); }

int LuaToScrollEndless::OnDragingPage_set(lua_State* /*L*/) {
    M3UIScrollEndless& pager =
        RequireOr<M3UIScrollEndless>("invalid arguments to method: M3UIScrollEndless.OnDragingPage");
    // The function goes to the pager as it is, without the ProtectedCall wrapper the list
    // callbacks get. An empty result is passed on too, with no check here.
    pager.SetPageFunction(LuaRgsHelper::GetFunction(3, false));
    return 0;
}
