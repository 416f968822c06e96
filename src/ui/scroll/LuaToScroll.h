// What scripts see of the scroll views: the module "ScrollView" and the classes
// "ScrollSurface" (a pager slot), "ScrollObjects" (the object list) and "ScrollEndless" (the
// endless pager). The script runtime registers them as its registrations 15 to 18, in that
// order (UiScriptApi::Install). Each class has the base "Component" and its program type, so
// a slot reaches scripts as a "ScrollSurface", a list as a "ScrollObjects" and a pager as a
// "ScrollEndless". Native functions are plain function pointers, so registering again makes
// no new function objects.
//
// No function checks its argument count. Self is read through whatever engine object is
// given (a scene object stands for its component of the class). Where no error text is
// given, a self that is nil or of another class fails with the binding layer's exception
// error; the texts "invalid arguments to method: " + "M3UIScrollEndless.OnDragingPage",
// "ScrollObjects.ConstraitOffset", "ScrollObjects." + each callback setter's name,
// "ScrollSurface.ResetItem" and "ScrollSurface.gid" are raised as script errors instead.
//
// "ScrollView" (the first argument a scene object or a component; its M3SVSettings' tabGo
// is the content): SetCardSpacing(object, spacing), SetScrollWheelFactor(object, factor),
// GetScrollEndless(object), GetScrollObjects(object); setters do nothing and getters give
// nil without settings or content.
//
// "ScrollEndless": Init (ForceAwake, then Init), ResetPosition, GetTab (the slots as an array
// indexed from 0 with Length), SetCapacity, SetDragScroll, SetDragMomentum,
// SetCenterOnIndex, SetCenterOnChild, SetGapOnSurface, RestrainScroll; the properties
// GO_capa (get) and OnDragingPage (set: a function becomes the paging callback, called
// protected with the page index; nil keeps the callback).
//
// "ScrollObjects": Init, ResetPosition (without restriction), RepositionNow,
// ConstrainOffset (a vector), SetRestrictBounds(instant, false unless a boolean true is
// given), RestrainScroll; the setters OnDragWithinBounds, OnDragWhenFinished,
// OnDragWhenStarted, OnDragAfterRecycle: a function is stored in the list's callback map
// under the property's name and called protected without arguments; nil releases and clears
// it.
//
// "ScrollSurface": ResetItem, GetIsNearest (false on nil or a destroyed slot), GO_index (get:
// the item index).
//
// Main thread only.
#pragma once

#include "platform/ScriptLua.h"

class LuaToScrollSurface {
public:
    LuaToScrollSurface() = delete;
    static void Register(lua_State* state);

    static int ResetItem(lua_State* L);
    static int GetIsNearest(lua_State* L);
    static int GO_index_get(lua_State* L);
};

class LuaToScrollView {
public:
    LuaToScrollView() = delete;
    static void Register(lua_State* state);

    static int SetCardSpacing(lua_State* L);
    static int SetScrollWheelFactor(lua_State* L);
    static int GetScrollEndless(lua_State* L);
    static int GetScrollObjects(lua_State* L);
};

class LuaToScrollObjects {
public:
    LuaToScrollObjects() = delete;
    static void Register(lua_State* state);

    static int Init(lua_State* L);
    static int ResetPosition(lua_State* L);
    static int RepositionNow(lua_State* L);
    static int ConstrainOffset(lua_State* L);
    static int SetRestrictBounds(lua_State* L);
    static int RestrainScroll(lua_State* L);
    static int OnDragWithinBounds_set(lua_State* L);
    static int OnDragWhenFinished_set(lua_State* L);
    static int OnDragWhenStarted_set(lua_State* L);
    static int OnDragAfterRecycle_set(lua_State* L);
};

class LuaToScrollEndless {
public:
    LuaToScrollEndless() = delete;
    static void Register(lua_State* state);

    static int Init(lua_State* L);
    static int ResetPosition(lua_State* L);
    static int GetTab(lua_State* L);
    static int SetCapacity(lua_State* L);
    static int SetDragScroll(lua_State* L);
    static int SetDragMomentum(lua_State* L);
    static int SetCenterOnIndex(lua_State* L);
    static int SetCenterOnChild(lua_State* L);
    static int SetGapOnSurface(lua_State* L);
    static int RestrainScroll(lua_State* L);
    static int GO_capa_get(lua_State* L);
    static int OnDragingPage_set(lua_State* L);
};
