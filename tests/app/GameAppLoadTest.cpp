// The load sequence: its frames, the loading script's ticker, requests and the resident
// managers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameAppLoadFixture.h"
#include "assets/AssetBundleWorker.h"
#include "assets/AssetPoolManager.h"
#include "assets/TemplateManager.h"
#include "engine/Assets.h"
#include "engine/TextAsset.h"

namespace {

using testsupport::ControlledRequest;
using testsupport::LogCapture;
using GameAppLoadTest = testsupport::GameAppLoadFixture;

// One step of the sequence runs per frame, so steps 0 to 4 take five frames. Until the fifth, the
// instance must stay set and the started flag clear; on the fifth both change within the same
// frame.
TEST_F(GameAppLoadTest, WithoutATickerTheSequenceFinishesOnTheFifthFrame) {
    LogCapture log;
    StartSequence();
    for (int frame = 1; frame <= 4; ++frame) {
        RunFrames(1);
        EXPECT_FALSE(GameGlobal::IsAppStarted) << frame;
        EXPECT_NE(GameAppLoad::mInstance, nullptr) << frame;
    }
    // Four frames have run, so the counter stands on the fourth, three past the first. If the
    // first was frame 1, the counter reads 4 here, f2 is "3" and f3 is "4".
    const int first = engine::Time::frameCount() - 3;  // the count of the root's first frame
    RunFrames(1);
    EXPECT_TRUE(GameGlobal::IsAppStarted);
    EXPECT_EQ(GameAppLoad::mInstance, nullptr);
    const std::string f2 = std::to_string(first + 2), f3 = std::to_string(first + 3);
    // The fixture's recorders append the frame to each name, so this checks order and timing at
    // once: the three calls of step 2 share the third frame, and the loading script is called one
    // frame later.
    EXPECT_EQ(mCalls, (std::vector<std::string>{"LuaToAddonMgr.Init@" + f2, "MBLocalization.Init@" + f2,
                                                 "MBLoadAssistor.Init@" + f2, "appload.Load@" + f3}));
    EXPECT_TRUE(log.Contains("[GameAppLoad] basic init done"));
    EXPECT_TRUE(log.Contains("GameAppLoad: total time : "));
    // The worker exists from step 1, and its second thread works from step 4.
    ASSERT_NE(Plumo::AssetBundleWorker::mInstance(), nullptr);
    EXPECT_TRUE(Plumo::AssetBundleWorker::mInstance()->work2enabled());
}

// Each case plays a whole sequence with another ticker and counts its calls through the Lua global
// `calls`. Whatever ends the ticker, even a script error, the game must still start and the
// instance must go.
TEST_F(GameAppLoadTest, TheTickerRunsOncePerFrameFromStepFourUntilItAnswersTrue) {
    struct Case {
        const char* name;
        const char* ticker;
        int calls;
        bool error;
    };
    // The third case pins how answers are read: nil keeps the ticker going, and so does `true,
    // false`, whose last value decides. The number 0 is not false in Lua and ends it on call 3.
    // Answering with no value at all also ends it, after a single call.
    const Case cases[] = {
        {"false three times, then true", "local n = 0 return function() calls = calls + 1 n = n + 1 return n > 3 end",
         4, false},
        {"no return value", "return function() calls = calls + 1 end", 1, false},
        {"nil and false, then a number", "local n = 0 return function() calls = calls + 1 n = n + 1 "
                                         "if n == 1 then return nil elseif n == 2 then return true, false end return 0 end",
         3, false},
        {"a script error", "return function() calls = calls + 1 error('ticker broke') end", 1, true},
        {"cleared by the script, answering false", "return function() calls = calls + 1 clear() return false end", 1,
         false},
    };
    // Lets a script drop the ticker while that same ticker is still running. The lambda captures
    // nothing, which lets it convert to a plain C function for Lua, and it returns 0 because it
    // pushes no results.
    lua_register(mScript.L(), "clear", [](lua_State*) -> int {
        GameAppLoad::mInstance->SetTicker(nullptr);
        return 0;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRuntime({});
        // The case before ended with the flag true; left so, the check for a started game below
        // would prove nothing.
        GameGlobal::IsAppStarted = false;
        // The script state belongs to the fixture and outlives each run, so the global has to go
        // back to zero for every case.
        ASSERT_EQ(testsupport::RunLua(mScript.L(), "calls = 0"), "");
        auto ticker = Function(c.ticker);
        // Replaces the fixture's recorder for step 3, so that the ticker is in place when step 4
        // first looks for one a frame later.
        GameAppLoadSteps::Set(GameAppLoadStep::CallAppLoad, [&] { GameAppLoad::mInstance->SetTicker(ticker); });
        LogCapture log;
        StartSequence();
        RunFrames(5);  // steps 0-4; the ticker's first call is in step 4's frame
        EXPECT_EQ(testsupport::EvalLua(mScript.L(), "calls"), "1");
        // One call is already made, so this runs two frames more than the ticker needs. With 4
        // expected calls, three frames make the rest and two show that no fifth call comes.
        RunFrames(c.calls + 1);
        EXPECT_EQ(testsupport::EvalLua(mScript.L(), "calls"), std::to_string(c.calls));
        EXPECT_TRUE(GameGlobal::IsAppStarted);
        EXPECT_EQ(GameAppLoad::mInstance, nullptr);
        // A script error is logged, yet the checks above hold for that case as well: it ends the
        // ticker, not the start of the game.
        EXPECT_EQ(log.Contains("[GameAppLoad] error "), c.error);
        if (c.error) {
            EXPECT_TRUE(log.Contains("ticker broke")) << testing::PrintToString(log.Errors());
        }
        // Every way out of the ticker call must leave the Lua stack balanced, whether it gave no
        // value, two values or an error message.
        EXPECT_EQ(lua_gettop(mScript.L()), 0);
    }
}

// The fourth call comes on the eighth frame, and the game must start in that frame, not in the one
// after it.
TEST_F(GameAppLoadTest, TheTickerStartsTheGameOnTheFrameItAnswersTrue) {
    ASSERT_EQ(testsupport::RunLua(mScript.L(), "calls = 0"), "");
    auto ticker = Function("return function() calls = calls + 1 return calls == 4 end");
    // The hook captures the local handle by reference and so owns no share of it. That lets the
    // use count of 1 at the end show that the sequence has given up its own.
    GameAppLoadSteps::Set(GameAppLoadStep::CallAppLoad, [&] { GameAppLoad::mInstance->SetTicker(ticker); });
    StartSequence();
    RunFrames(7);  // frames 1-5 run steps 0-4 and the first call; calls 2 and 3 follow
    EXPECT_EQ(testsupport::EvalLua(mScript.L(), "calls"), "3");
    EXPECT_FALSE(GameGlobal::IsAppStarted);
    RunFrames(1);
    EXPECT_EQ(testsupport::EvalLua(mScript.L(), "calls"), "4");
    EXPECT_TRUE(GameGlobal::IsAppStarted);
    // The handle is released: the sequence holds no ticker any more.
    EXPECT_EQ(ticker.use_count(), 1);
}

// An exception ends the routine for good: the instance is not cleared and the game never starts,
// though ten frames are twice what a full sequence needs.
TEST_F(GameAppLoadTest, AnExceptionInStepTwoEndsTheRoutineWithTheSequenceLeftSet) {
    GameAppLoadSteps::Set(GameAppLoadStep::LuaToAddonMgrInit, [] { throw std::runtime_error("no runtime here"); });
    LogCapture log;
    StartSequence();
    RunFrames(10);
    EXPECT_NE(GameAppLoad::mInstance, nullptr);
    EXPECT_FALSE(GameGlobal::IsAppStarted);
    // (The asset index of step 1 fails here too: the test has no content.)
    std::vector<std::string> errors;
    // Keeps only the errors that name the sequence. The exact comparison below then also shows
    // that the exception is reported once and the routine is not resumed to fail again.
    for (const std::string& error : log.Errors())
        if (error.find("GameAppLoad") != std::string::npos) errors.push_back(error);
    EXPECT_EQ(errors, (std::vector<std::string>{"BoostRoutine GameAppLoad Error : std::runtime_error: no runtime here"}));
    // The throwing hook took the place of the first recorder of step 2. An empty list means that
    // the two calls after it in that step, and the script call of step 3, did not run.
    EXPECT_TRUE(mCalls.empty());
    EXPECT_FALSE(log.Contains("GameAppLoad: total time"));
}

// PostRequest answers with the number of requests posted so far, and that number is what
// WaitRequest is later given. A failed load logs an error and adds no entry, so "missing" leaves
// the count at 1 and "b" gets 2.
TEST_F(GameAppLoadTest, RequestsAreCollectedInPostingOrderUpToTheFirstUnfinished) {
    std::map<std::string, ControlledRequest*> requests;
    GameAppLoad::SetLoadAsync([&](const std::string& name) -> Plumo::RequestHandle {
        if (name == "missing") return nullptr;
        auto* request = new ControlledRequest();
        // Adopt takes over this reference rather than adding one. The map keeps a bare pointer,
        // which stays usable after the release because OnDispose only counts and does not delete.
        request->AddRef();
        requests[name] = request;
        return Plumo::RequestHandle::Adopt(request);
    });
    GameAppLoad load;
    LogCapture log;
    EXPECT_EQ(load.PostRequest("a"), 1);
    EXPECT_EQ(load.PostRequest("missing"), 1);
    EXPECT_EQ(load.PostRequest("b"), 2);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"[GameAppLoad] PostRequest, failed LoadAsync, missing"}));
    EXPECT_EQ(load.PostRequest("c"), 3);

    // Done out of order: nothing is collected past the unfinished first one.
    requests["b"]->done = true;
    // WaitRequest collects from the front and stops at the first request that is not done. With
    // "a" still loading, the finished "b" has to wait and the index stays at 0.
    EXPECT_FALSE(load.WaitRequest(1));
    EXPECT_EQ(load.mRequestIndex, 0);
    // The first done: both are collected and released; "c" still loads.
    requests["a"]->done = true;
    // A single call moves past both: "a" is done now and "b" was already, so the index goes from 0
    // to 2 and stops at "c".
    EXPECT_TRUE(load.WaitRequest(2));
    EXPECT_EQ(load.mRequestIndex, 2);
    EXPECT_FALSE(load.WaitRequest(3));
    EXPECT_EQ(requests["a"]->disposed, 1);
    EXPECT_EQ(requests["b"]->disposed, 1);
    // Collecting empties the handle but keeps the entry, so positions do not shift: "b" is still
    // named at index 1 and the pending "c" still has its handle at index 2.
    EXPECT_FALSE(load.mRequestInfos[0].request);
    EXPECT_TRUE(load.mRequestInfos[2].request);
    EXPECT_EQ(load.mRequestInfos[1].name, "b");
    requests["c"]->done = true;
    EXPECT_TRUE(load.WaitRequest(3));
    // Waiting for zero requests is met at once, whatever has been posted.
    EXPECT_TRUE(load.WaitRequest(0));
    // The list still has the room it was given at the start, so posting these requests did not
    // make it reallocate.
    EXPECT_EQ(load.mRequestInfos.capacity(), GameAppLoad::kRequestRoom);
    // The requests belong to the test. By now all three are collected, so no handle in `load`
    // still refers to them when they are deleted.
    for (auto& [name, request] : requests) delete request;
}

// Collecting a request moves the hold from the request to its asset. The use count is 1 while the
// sequence lives and drops to 0 when it is destroyed.
TEST_F(GameAppLoadTest, CollectedAssetsStayHeldUntilTheSequenceGoes) {
    auto* text = engine::Assets::Create<engine::TextAsset>("bytes", "kept");
    class Loaded : public ControlledRequest {
    public:
        engine::Object* object = nullptr;
        engine::Object* asset() const override { return object; }
    };
    // The request lives on the stack and must never be freed through its count. Of the two
    // references taken below, the handle adopts one and the other keeps the count above zero.
    Loaded request;
    request.object = text;
    request.done = true;
    request.AddRef();
    request.AddRef();  // the test's own reference
    GameAppLoad::SetLoadAsync([&](const std::string&) { return Plumo::RequestHandle::Adopt(&request); });
    auto load = std::make_unique<GameAppLoad>();
    load->PostRequest("kept");
    ASSERT_TRUE(load->WaitRequest(1));
    EXPECT_EQ(text->useCount(), 1);
    load.reset();
    EXPECT_EQ(text->useCount(), 0);
    engine::Assets::Destroy(text);
}

TEST_F(GameAppLoadTest, TheManagersAreMadeInTheirOrder) {
    MakeRoot();
    std::vector<std::string> seen;
    // Writes down which managers exist at the moment a hook runs, so each entry shows what was
    // made before that step. "farm pools templates" means that both managers were there but the
    // social client was not yet initialised.
    auto note = [&](const char* name) {
        seen.push_back(std::string(name) + (AssetPoolManager::mInstance() ? " pools" : "") +
                       (TemplateManager::mInstance ? " templates" : "") +
                       (platform::SocialClient::Current().InitCount() ? " social" : ""));
    };
    GameAppLoadSteps::Set(GameAppLoadStep::TouchInputProviderInit, [&] { note("touch"); });
    GameAppLoadSteps::Set(GameAppLoadStep::AssetPoolSpriteInit, [&] { note("sprites"); });
    GameAppLoadSteps::Set(GameAppLoadStep::CustrlUpdaterInit, [&] { note("farm"); });
    GameAppLoadSteps::Set(GameAppLoadStep::DialogueManagerCreate, [&] { note("dialogue"); });
    // Called directly, without the load sequence: the root is in Browse mode and starts none. No
    // entry below carries " social", so the client's initialisation comes after the last of the
    // four hooks.
    EXPECT_TRUE(GameAppLoad::SceneObjectPool_LoadData());
    EXPECT_EQ(seen, (std::vector<std::string>{"touch", "sprites pools", "farm pools templates",
                                              "dialogue pools templates"}));
    EXPECT_EQ(platform::SocialClient::Current().InitCount(), 1);
    EXPECT_EQ(platform::SocialClient::Current().ActivateCount(), 1);
    // A second call makes nothing twice; the client, initialised now, is activated again.
    AssetPoolManager* pools = AssetPoolManager::mInstance();
    EXPECT_TRUE(GameAppLoad::SceneObjectPool_LoadData());
    EXPECT_EQ(AssetPoolManager::mInstance(), pools);
    EXPECT_EQ(platform::SocialClient::Current().InitCount(), 1);
    EXPECT_EQ(platform::SocialClient::Current().ActivateCount(), 2);
}

TEST_F(GameAppLoadTest, WithoutAnOwnerEachManagerSeamNotesOnce) {
    MakeRoot();
    // Takes away the fixture's recorders so that the four steps fall back to their default, a note
    // in the log. Two passes follow, yet each note may appear only once.
    GameAppLoadSteps::Reset();
    LogCapture log;
    GameAppLoad::SceneObjectPool_LoadData();
    GameAppLoad::SceneObjectPool_LoadData();
    const std::vector<std::string> expected = {
        "[GameAppLoad] TouchInputProvider.Init stands ready: not built yet",
        "[GameAppLoad] AssetPoolSprite.Init stands ready: not built yet",
        "[GameAppLoad] CustrlUpdater.Init stands ready: not built yet",
        "[GameAppLoad] DialogueManager.CreateInstance stands ready: not built yet",
    };
    std::vector<std::string> notes;
    for (const auto& line : log.Lines())
        if (line.text.find("stands ready") != std::string::npos) notes.push_back(line.text);
    EXPECT_EQ(notes, expected);
}

TEST_F(GameAppLoadTest, TheResidentWordArtLoadsWhatTheContentHasAndLeavesTheRestNone) {
    // This folder lies under the data path set by the base fixture. Only two of the five resources
    // get a file.
    const std::filesystem::path fonts = mTemp / "content" / "Resources" / "font-stable";
    std::filesystem::create_directories(fonts);
    std::ofstream(fonts / "WORDART-2002.tpl") << R"({"name": "WORDART-2002"})";
    std::ofstream(fonts / "ROCKOULTRAFLF.ttf") << "no glyphs";
    MakeRoot();  // the application package path
    Plumo::AssetBundleManager::Init();
    // Missing files are not a failure: the answer is true although three of the five resources
    // stay null.
    EXPECT_TRUE(GameResident::LoadToGame());
    EXPECT_EQ(GameResident::WORDART_1002.Get(), nullptr);
    ASSERT_NE(GameResident::WORDART_2002.Get(), nullptr);
    EXPECT_EQ(GameResident::WORDART_2002->name(), "WORDART-2002");
    EXPECT_EQ(GameResident::WORDART_TTF_JP.Get(), nullptr);
    ASSERT_NE(GameResident::WORDART_TTF_US.Get(), nullptr);
    EXPECT_EQ(GameResident::WORDART_TTF_ZH.Get(), nullptr);
    // Held strongly: an unload of unreferenced assets leaves them.
    EXPECT_EQ(GameResident::WORDART_TTF_US->useCount(), 1);
}

TEST_F(GameAppLoadTest, TheSocialClientStartsWithItsInitAndHideCallbacks) {
    platform::SocialClient& social = platform::SocialClient::Current();
    {
        LogCapture log;
        GameAppLoad::FBInit();
        EXPECT_EQ(social.InitCount(), 1);
        EXPECT_EQ(social.ActivateCount(), 1);
        EXPECT_FALSE(log.Contains("Failed to Initialize"));
        // Hiding the game stops time by setting the scale to 0, and showing it sets 1 again. This
        // runs through the callback that FBInit handed to the client.
        social.ShowGame(false);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        social.ShowGame(true);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        // Already initialised: only activated.
        GameAppLoad::FBInit();
        EXPECT_EQ(social.InitCount(), 1);
        EXPECT_EQ(social.ActivateCount(), 2);
    }
    // Clears the counts and the initialised state, so the numbers below belong to the failing
    // start alone: one attempt, no activation and an error in the log.
    social.Reset();
    social.SetInitSucceeds(false);
    LogCapture log;
    GameAppLoad::FBInit();
    EXPECT_EQ(social.InitCount(), 1);
    EXPECT_EQ(social.ActivateCount(), 0);
    EXPECT_TRUE(log.Contains("Failed to Initialize the Facebook SDK"));
}

}  // namespace
