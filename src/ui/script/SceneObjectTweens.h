// The stock tweens of the scene-object class table: local moves and curved moves, swings,
// scale and fade tweens, punches, shakes and pops, sprite-frame and flowing-light replays,
// the looping bob and squash, spinning, and coin flights. Install gives the rows of
// Engine.SceneObject these bodies before the runtime starts.
//
// Conventions (those of the scene-object library): the object is position 1, read as a
// scene object or a transform whatever table was called; an optional argument counts only
// when it has the expected kind; a missing object is ignored, except by GO_TweenWimbRotate.
// Ease names are read case-insensitively; an unknown name is a program error raised after
// the kill at the head of the function. Ids are the object's instance id as text.
// Moves and scales have the transform as their tween target, apart from the tweens whose
// target is the scene object (a fade), so a fade and a move leave each other alone.
//
// Main thread only: the curved moves refill the one shared three-point path.
#pragma once

#include <array>

#include "engine/Math.h"
#include "platform/ScriptLua.h"

class SceneObjectTweens {
public:
    SceneObjectTweens() = delete;

    // Sets the bodies of the fifteen tween rows.
    static void Install();

    // The points of the last curved move or coin flight.
    static inline std::array<engine::Vector3, 3> PathBuffer{};

    static int GO_TweenPosition(lua_State* L);
    static int GO_TweenCoinPosition(lua_State* L);
    static int GO_TweenWimbUpDown(lua_State* L);
    static int GO_TweenWimbScale(lua_State* L);
    static int GO_TweenWimbSwing(lua_State* L);
    static int GO_TweenWimbFade(lua_State* L);
    static int GO_TweenWimbKill(lua_State* L);
    static int GO_TweenWimbRotate(lua_State* L);
    static int GO_TweenWimbFlowLight(lua_State* L);
    static int GO_TweenWimbPunch(lua_State* L);
    static int GO_TweenWimbAnimSprite(lua_State* L);
    static int GO_TweenWimbPopScale(lua_State* L);
    static int GO_TweenWimbShakePunch(lua_State* L);
    static int GO_TweenWimbPudding(lua_State* L);
    static int GO_TweenWimbCoinRoutee(lua_State* L);
};
