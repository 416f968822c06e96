/*
 * Builds the Engine.SceneObject script class from two static tables, one of functions and one of
 * properties, and holds the bodies that find, spawn, recycle and place scene objects. Registration
 * walks both tables in order and resolves each function row first, preferring a body stored
 * through SetBody over the one in the table, so a body must be stored before Register runs to
 * reach this class. A row with neither is registered with a function made by NotAvailable from its
 * name. At call time a body takes its object or transform from stack position 1, does its work and
 * returns the number of results it pushed.
 */
#include "scriptapi/LuaToSceneObject.h"

#include <cmath>
#include <unordered_map>

#include "assets/TemplatePoolExtensions.h"
#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "platform/ScriptVector.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/GameIndexComponent.h"
#include "scriptapi/LuaTimerQueue.h"
#include "scriptapi/LuaToScriptObject.h"
#include "scriptapi/LuaToVariables.h"
#include "scriptapi/NotAvailable.h"
#include "scriptapi/SceneObjectArgs.h"
#include "scriptapi/UpdateComponent.h"

using SceneObjectArgs::RequireObject;
using SceneObjectArgs::RequireTransform;

namespace {

// One function of Engine.SceneObject; a row without a body is a placeholder for a body
// that comes later.
struct FunctionRow {
    // The key scripts use, and also the text SetBody, BodyOf and the map of set bodies match on.
    const char* name;
    // May be null. Read it through RowBody, not directly, so that a body given by SetBody is seen.
    lua_CFunction body;
};

// The order here is the order of registration and of the names RowsWithoutBody returns. A name
// must appear only once, because the lookups below stop at the first match and the set bodies are
// keyed by name.
const FunctionRow kFunctions[] = {
    {"GO_GetComponent", &LuaToSceneObject::GO_GetComponent},
    {"GO_EnableComponent", &LuaToSceneObject::GO_EnableComponent},
    {"GO_DeleteComponent", &LuaToSceneObject::GO_DeleteComponent},
    {"GO_Find", &LuaToSceneObject::GO_Find},
    {"GO_DestroySelf", &LuaToSceneObject::GO_DestroySelf},
    {"GO_GetChild", &LuaToSceneObject::GO_GetChild},
    {"GO_AddChild", &LuaToSceneObject::GO_AddChild},
    {"GO_DestroyChild", &LuaToSceneObject::GO_DestroyChild},
    {"GO_SetPosition", &LuaToSceneObject::GO_SetPosition},
    {"GO_GetPosition", &LuaToSceneObject::GO_GetPosition},
    {"GO_SetScale", &LuaToSceneObject::GO_SetScale},
    {"GO_GetScale", &LuaToSceneObject::GO_GetScale},
    {"GO_RotateDegree", &LuaToSceneObject::GO_RotateDegree},
    {"GO_SetScript", &LuaToScriptObject::SetScript},
    {"GO_RemoveScript", &LuaToScriptObject::RemoveScript},
    {"GO_GetWimbLazyTexture", &LuaToSceneObject::GO_GetWimbLazyTexture},
    {"GO_GetWimbLeftPad", nullptr},
    {"GO_GetFontString", nullptr},
    {"GO_GetWimbTexture", nullptr},
    {"GO_GetWimbSlider", nullptr},
    {"GO_WimbClickEnable", nullptr},
    {"GO_WimbClickDisable", nullptr},
    {"GO_SetWimbDocking", nullptr},
    {"GO_SetWimbGrayscale", nullptr},
    {"GO_SetWimbDrawAlpha", nullptr},
    {"GO_MarkParentAsChanged", &LuaToScriptObject::MarkParentAsChanged},
    {"GO_WorldPointToLocal", &LuaToSceneObject::GO_WorldPointToLocal},
    {"GO_PlayAnimation", &LuaToSceneObject::GO_PlayAnimation},
    {"Animator_Play", &LuaToSceneObject::Animator_Play},
    {"Animator_Stop", &LuaToSceneObject::Animator_Stop},
    {"Animator_PlayByParam", &LuaToSceneObject::Animator_PlayByParam},
    {"Animator_GetCurrentStateLength", &LuaToSceneObject::Animator_GetCurrentStateLength},
    {"GO_TweenPosition", nullptr},
    {"GO_TweenCoinPosition", nullptr},
    {"GO_TweenWimbUpDown", nullptr},
    {"GO_TweenWimbScale", nullptr},
    {"GO_TweenWimbSwing", nullptr},
    {"GO_TweenWimbFade", nullptr},
    {"GO_TweenWimbKill", nullptr},
    {"GO_TweenWimbRotate", nullptr},
    {"GO_TweenWimbFlowLight", nullptr},
    {"GO_TweenWimbPunch", nullptr},
    {"GO_TweenWimbAnimSprite", nullptr},
    {"GO_TweenWimbPopScale", nullptr},
    {"GO_TweenWimbShakePunch", nullptr},
    {"GO_TweenWimbPudding", nullptr},
    {"GO_TweenWimbCoinRoutee", nullptr},
};
// Adding or dropping a row without changing this number stops the build.
static_assert(std::size(kFunctions) == 47);

// Bodies given by SetBody, by row name; they win over the table's own body.
std::unordered_map<std::string, lua_CFunction>& SetBodies() {
    // Built on first use, so a SetBody call made while another file's static objects are being
    // constructed still finds a ready map.
    static std::unordered_map<std::string, lua_CFunction> bodies;
    return bodies;
}

// Resolves a row afresh on each call. An entry in the map wins even when it holds null, so setting
// a null body turns a row back into a placeholder.
lua_CFunction RowBody(const FunctionRow& row) {
    auto found = SetBodies().find(row.name);
    return found != SetBodies().end() ? found->second : row.body;
}

// One property of Engine.SceneObject. Unlike functions, properties have no map of set bodies and
// no NotAvailable fallback: a null getter or setter goes to PropertyX as it is.
struct PropertyRow {
    const char* name;
    lua_CFunction getter;
    lua_CFunction setter;
};

// GO_self and GO_childCount have no setter, and GO_onUpdate has no getter.
const PropertyRow kProperties[] = {
    {"GO_self", &LuaToSceneObject::GO_self_get, nullptr},
    {"GO_active", &LuaToSceneObject::GO_active_get, &LuaToSceneObject::GO_active_set},
    {"GO_depth", &LuaToSceneObject::GO_depth_get, &LuaToSceneObject::GO_depth_set},
    {"GO_parent", &LuaToSceneObject::GO_parent_get, &LuaToSceneObject::GO_parent_set},
    {"GO_childCount", &LuaToSceneObject::GO_childCount_get, nullptr},
    {"GO_index", &LuaToSceneObject::GO_index_get, &LuaToSceneObject::GO_index_set},
    {"GO_worldPoint", &LuaToSceneObject::GO_worldPoint_get, &LuaToSceneObject::GO_worldPoint_set},
    {"GO_onUpdate", nullptr, &LuaToSceneObject::GO_onUpdate_set},
};
static_assert(std::size(kProperties) == 8);

// The component types scripts may name ("DovaZur.GameIndexComponent" and the like), so
// that type lookups by name find them and their objects cross as engine objects.
void DeclareComponentTypes() {
    vorn::Type::Declare<DovaZur::GameIndexComponent, engine::Component>("DovaZur.GameIndexComponent");
    vorn::Type::Declare<DovaZur::UpdateComponent, engine::Component>("DovaZur.UpdateComponent");
    vorn::Type::Declare<DovaZur::LuaTimerQueue, engine::Component>("DovaZur.LuaTimerQueue");
    vorn::Type::Declare<LuaToVariables, engine::Component>("LuaToVariables");
    // The engine's own components replace the name-only stand-ins of the type table.
    LuaToAddonMgr::AddType(vorn::Type::Declare<engine::Animator, engine::Component>("Engine.Animator", "Engine"));
    // These two also go through AddType, while the four types above are only declared.
    LuaToAddonMgr::AddType(
        vorn::Type::Declare<engine::BoxCollider, engine::Component>("Engine.BoxCollider", "Engine"));
}

}  // namespace

// The component types come first, then Engine.Object, then Engine.SceneObject, which names
// engine::Object as its base. The calls that add rows take no class argument, so they depend on
// the scope that is open; the inner blocks make sure the first scope has closed before the second
// opens.
void LuaToSceneObject::Register(lua_State* /*state*/) {
    DeclareComponentTypes();
    { LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass<engine::Object>("Engine.Object"); }
    {
        // The scope puts the stack back also when a step throws.
        LuaRgsHelper::RgsObject scope =
            LuaRgsHelper::RgsClass<engine::SceneObject, engine::Object>("Engine.SceneObject");
        // GO_Find gets its own body here, while GO_TweenWimbFade gets the NotAvailable function
        // unless SetBody has stored one. The pointer is picked now, so a later SetBody does not
        // change what was registered.
        for (const FunctionRow& row : kFunctions) {
            if (lua_CFunction body = RowBody(row))
                LuaRgsHelper::FunctionX(row.name, body);
            else
                LuaRgsHelper::FunctionX(row.name, ScriptApi::NotAvailable(row.name));
        }
        for (const PropertyRow& row : kProperties) LuaRgsHelper::PropertyX(row.name, row.getter, row.setter);
    }
    LuaToAddonMgr::Weak::AddTypeRecord<LuaToAddonMgr::Weak::TypeRecord_Weak>(vorn::Type::Of<engine::Object>());
}

// The name is checked against the table before anything is stored, so a misspelt row throws
// instead of leaving an entry that nothing reads. A second call for the same row replaces the
// first.
void LuaToSceneObject::SetBody(const std::string& rowName, lua_CFunction body) {
    for (const FunctionRow& row : kFunctions) {
        if (rowName == row.name) {
            SetBodies()[rowName] = body;
            return;
        }
    }
    throw std::logic_error("LuaToSceneObject::SetBody : no function row " + rowName);
}

// The answer is a snapshot: a caller that keeps the pointer does not follow a later SetBody.
lua_CFunction LuaToSceneObject::BodyOf(const std::string& rowName) {
    for (const FunctionRow& row : kFunctions)
        if (rowName == row.name) return RowBody(row);
    throw std::logic_error("LuaToSceneObject::BodyOf : no function row " + rowName);
}

// Asks RowBody rather than the table, so a placeholder filled through SetBody drops out. With
// nothing set, the list has 24 names and begins with GO_GetWimbLeftPad.
std::vector<std::string> LuaToSceneObject::RowsWithoutBody() {
    std::vector<std::string> rows;
    for (const FunctionRow& row : kFunctions)
        if (!RowBody(row)) rows.emplace_back(row.name);
    return rows;
}

// ---- finding, hierarchy and recycling ----

int LuaToSceneObject::GO_Find(lua_State* L) {
    engine::SceneObject& object = RequireObject(L, "GO_Find");
    std::size_t length = 0;
    // Null when position 2 holds neither a string nor a number; the script then receives the null
    // object instead of an error. A number is converted, so 12 searches for "12".
    const char* path = lua_tolstring(L, 2, &length);
    LuaToAddonMgr::PushObject(path ? object.Find(std::string_view(path, length)) : nullptr);
    return 1;
}

int LuaToSceneObject::GO_GetChild(lua_State* L) {
    engine::SceneObject& object = RequireObject(L, "GO_GetChild");
    std::int32_t index = LuaRgsHelper::Get<std::int32_t>(2);
    // A negative index fails the call, but one past the end gives the null object. With 3
    // children, 0 to 2 return a child, 3 returns none and -1 fails.
    if (index < 0) SceneObjectArgs::Fail("GO_GetChild", "negative child index");
    LuaToAddonMgr::PushObject(index < object.childCount() ? object.GetChild(index) : nullptr);
    return 1;
}

int LuaToSceneObject::GO_AddChild(lua_State* L) {
    engine::SceneObject& object = RequireObject(L, "GO_AddChild");
    std::string name = LuaRgsHelper::Get<std::string>(2);
    engine::SceneObject* spawned = TemplatePoolExtensions::SpawnSceneObject(&object, name);
    // A failed spawn raises a script error, so a call that returns hands back an object.
    if (!spawned) LuaRgsHelper::RgsError(false, "invalid arguments to method: GO_AddChild");
    LuaToAddonMgr::PushObject(spawned);
    return 1;
}

int LuaToSceneObject::GO_DestroyChild(lua_State* L) {
    engine::SceneObject& object = RequireObject(L, "GO_DestroyChild");
    std::int32_t index = LuaRgsHelper::Get<std::int32_t>(2);
    // An index outside the range is ignored, also a negative one, which GO_GetChild would reject.
    if (index >= 0 && index < object.childCount()) TemplatePoolExtensions::GreenRecycle(object.GetChild(index));
    return 0;
}

int LuaToSceneObject::GO_DestroySelf(lua_State* /*L*/) {
    // Position 1 is read without RequireObject, so a missing object is left to GreenRecycle and
    // not reported from here.
    TemplatePoolExtensions::GreenRecycle(LuaRgsHelper::GetSceneObject(1));
    return 0;
}

// ---- placement ----

namespace {

// x and y from positions 2 and 3, z from 4 when it is a number, else `keep`'s z.
engine::Vector3 ReadXYZ(engine::Vector3 keep) {
    float x = LuaRgsHelper::Get<float>(2);
    float y = LuaRgsHelper::Get<float>(3);
    // With a current z of 5, arguments 10, 20 give (10, 20, 5), while 10, 20, 0 give (10, 20, 0),
    // since an explicit 0 is still a number.
    float z = LuaRgsHelper::IsType<float>(4) ? LuaRgsHelper::Get<float>(4) : keep.z;
    return {x, y, z};
}

// Leaves three separate numbers on the stack, not one vector value as GO_worldPoint does. The 3 is
// the result count, which callers return straight to Lua.
int PushXYZ(engine::Vector3 v) {
    LuaRgsHelper::Put(v.x);
    LuaRgsHelper::Put(v.y);
    LuaRgsHelper::Put(v.z);
    return 3;
}

}  // namespace

int LuaToSceneObject::GO_SetPosition(lua_State* L) {
    engine::Transform& t = RequireTransform(L, "GO_SetPosition");
    // Local position, relative to the parent. The current value is read first because ReadXYZ
    // needs its z when the script gives only x and y.
    t.SetLocalPosition(ReadXYZ(t.localPosition()));
    return 0;
}

int LuaToSceneObject::GO_GetPosition(lua_State* L) {
    return PushXYZ(RequireTransform(L, "GO_GetPosition").localPosition());
}

int LuaToSceneObject::GO_SetScale(lua_State* L) {
    engine::Transform& t = RequireTransform(L, "GO_SetScale");
    t.SetLocalScale(ReadXYZ(t.localScale()));
    return 0;
}

int LuaToSceneObject::GO_GetScale(lua_State* L) { return PushXYZ(RequireTransform(L, "GO_GetScale").localScale()); }

int LuaToSceneObject::GO_RotateDegree(lua_State* L) {
    engine::Transform& t = RequireTransform(L, "GO_RotateDegree");
    // Adds a turn to the current rotation instead of setting an angle: two calls with 30 have the
    // effect of one call with 60.
    t.SetLocalRotation(t.localRotation() * engine::Quaternion::AngleZ(LuaRgsHelper::Get<float>(2)));
    return 0;
}

int LuaToSceneObject::GO_WorldPointToLocal(lua_State* L) {
    engine::Transform& t = RequireTransform(L, "GO_WorldPointToLocal");
    engine::Vector3 point = vorn::ScriptVector::Get(L, 2);
    // Only the number 1 selects this mode. The type test comes first because lua_tonumber would
    // also accept the text "1".
    bool positionOnly = lua_type(L, 3) == LUA_TNUMBER && lua_tonumber(L, 3) == 1;
    // Plain subtraction ignores the object's rotation and scale; InverseTransformPoint takes them
    // into account.
    engine::Vector3 local = positionOnly ? point - t.position() : t.InverseTransformPoint(point);
    // Rounds each component up, towards positive infinity: 2.1 becomes 3 and -2.9 becomes -2.
    vorn::ScriptVector::Push(L, engine::Vector3(std::ceil(local.x), std::ceil(local.y), std::ceil(local.z)));
    return 1;
}
