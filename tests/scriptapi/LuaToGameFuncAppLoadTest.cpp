// The Tarvel module's load-sequence functions, with and without a running sequence.
#include <map>
#include <memory>
#include <string>

#include "app/GameAppLoad.h"
#include "foundation/shell/GameGlobal.h"
#include "assets/Request.h"
#include "platform/SocialClient.h"
#include "TarvelFixture.h"

namespace {

class AppLoadFunctions : public scriptapitest::TarvelFixture {
protected:
    // A request whose completion the test decides.
    class Controlled : public Plumo::Request {
    public:
        // Tests flip this to complete the request, so no real loading or waiting is involved.
        bool done = false;
        bool IsDone() const override { return done; }
    };

    void SetUp() override {
        TarvelFixture::SetUp();
        GameGlobal::IsAppStarted = false;
        GameAppLoad::mInstance.reset();
        platform::SocialClient::Current().Reset();
        // The loader stands in for real assets: "missing" gives a null handle, and other names
        // give a request that stays open until the test sets done.
        GameAppLoad::SetLoadAsync([this](const std::string& name) -> Plumo::RequestHandle {
            if (name == "missing") return nullptr;
            auto& request = mRequests[name];
            request = std::make_unique<Controlled>();
            // The map owns the request, while the handle adopts one counted reference. The second
            // reference keeps the count above zero when the handle lets go, so the test can still
            // reach the object.
            request->AddRef();
            request->AddRef();  // the test keeps one reference
            return Plumo::RequestHandle::Adopt(request.get());
        });
        // A ticker factory whose function lets `released[name]` turn true when collected.
        ASSERT_EQ(Run(R"(
            released = {}
            function ticker(name)
                local p = newproxy(true)
                getmetatable(p).__gc = function() released[name] = true end
                return function() return p end
            end
            function collect() collectgarbage('collect') collectgarbage('collect') end
        )"),
                  "");
    }

    void TearDown() override {
        // The sequence is dropped before the base teardown because it can hold a ticker, which
        // refers to a Lua function.
        GameAppLoad::mInstance.reset();
        GameAppLoad::SetLoadAsync({});
        GameGlobal::IsAppStarted = false;
        platform::SocialClient::Current().Reset();
        TarvelFixture::TearDown();
    }

    // Keyed by asset name, so that a test can complete one request and leave the others open.
    std::map<std::string, std::unique_ptr<Controlled>> mRequests;
};

TEST_F(AppLoadFunctions, WithoutASequenceNothingIsPostedOrKept) {
    testsupport::LogCapture log;
    EXPECT_EQ(Eval("Tarvel.AppLoad_PostRequest({'a', 'b'})"), "0");
    // The loader was not called at all, so 0 means that nothing was started, not that loading
    // failed.
    EXPECT_TRUE(mRequests.empty());
    // With no sequence there is nothing to wait for; answering false would leave a script waiting
    // forever.
    EXPECT_EQ(Eval("Tarvel.AppLoad_WaitRequest(5)"), "true");
    ASSERT_EQ(Run("Tarvel.AppLoad_SetTicker(ticker('lone')) collect()"), "");
    // The proxy is held only by the closure, so its finalizer runs once nothing refers to the
    // ticker function any more. A true value therefore shows that the function was not kept.
    EXPECT_EQ(Eval("released.lone"), "true");
    ASSERT_EQ(Run("Tarvel.AppLoad_SetStarted(true)"), "");
    EXPECT_TRUE(GameGlobal::IsAppStarted);
    EXPECT_FALSE(log.Contains("AppLoad start time"));
    // A bad argument is a script error, not a crash.
    EXPECT_NE(Run("Tarvel.AppLoad_PostRequest('a')"), "");
}

TEST_F(AppLoadFunctions, PostAndWaitGiveTheRunningTotalAndTheCollectedCount) {
    GameAppLoad::mInstance = std::make_shared<GameAppLoad>();
    testsupport::LogCapture log;
    // Three names but a total of 2: the null handle is logged and left out, and 'b' after it is
    // still posted.
    EXPECT_EQ(Eval("Tarvel.AppLoad_PostRequest({'a', 'missing', 'b'})"), "2");
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"[GameAppLoad] PostRequest, failed LoadAsync, missing"}));
    EXPECT_EQ(Eval("Tarvel.AppLoad_PostRequest({})"), "2") << "an empty table answers the running total too";
    // The argument is a number of finished requests to reach; both are still open here.
    EXPECT_EQ(Eval("Tarvel.AppLoad_WaitRequest(2)"), "false");
    mRequests["a"]->done = true;
    mRequests["b"]->done = true;
    EXPECT_EQ(Eval("Tarvel.AppLoad_PostRequest({'c'})"), "3");
    // True for the two posted first while the third one loads.
    EXPECT_EQ(Eval("Tarvel.AppLoad_WaitRequest(2)"), "true");
    // Two of the three are done, so a target of 3 is not reached until 'c' completes as well.
    EXPECT_EQ(Eval("Tarvel.AppLoad_WaitRequest(3)"), "false");
    // The sequence gone: true at once.
    GameAppLoad::mInstance.reset();
    EXPECT_EQ(Eval("Tarvel.AppLoad_WaitRequest(3)"), "true");
}

TEST_F(AppLoadFunctions, ASecondTickerReleasesTheFirst) {
    GameAppLoad::mInstance = std::make_shared<GameAppLoad>();
    ASSERT_EQ(Run("Tarvel.AppLoad_SetTicker(ticker('first')) collect()"), "");
    // nil means that the finalizer has not run although a collection was forced, so the sequence
    // is holding the function.
    EXPECT_EQ(Eval("released.first"), "nil");
    ASSERT_NE(GameAppLoad::mInstance->mTicker, nullptr);
    ASSERT_EQ(Run("Tarvel.AppLoad_SetTicker(ticker('second')) collect()"), "");
    // Installing a ticker must drop the reference to the previous one, or each replacement would
    // keep a closure alive.
    EXPECT_EQ(Eval("released.first"), "true");
    EXPECT_EQ(Eval("released.second"), "nil");
    GameAppLoad::mInstance.reset();
    ASSERT_EQ(Run("collect()"), "");
    // Destroying the sequence releases its ticker too; the extra collect() is needed since the
    // finalizer runs only in a collection.
    EXPECT_EQ(Eval("released.second"), "true");
}

TEST_F(AppLoadFunctions, SetStartedLogsTheTimeWhileASequenceRuns) {
    GameAppLoad::mInstance = std::make_shared<GameAppLoad>();
    testsupport::LogCapture log;
    ASSERT_EQ(Run("Tarvel.AppLoad_SetStarted(true)"), "");
    EXPECT_TRUE(GameGlobal::IsAppStarted);
    EXPECT_TRUE(log.Contains("AppLoad start time : "));
    ASSERT_EQ(Run("Tarvel.AppLoad_SetStarted(false)"), "");
    EXPECT_FALSE(GameGlobal::IsAppStarted);
}

TEST_F(AppLoadFunctions, PoolManagerLoadDataMakesTheManagersAndAnswersTrue) {
    // The game app has to exist before the managers are made. SetUp reset the social client, so
    // the count of 1 below comes from this call alone.
    MakeGameApp();
    EXPECT_EQ(Eval("Tarvel.PoolManager_LoadData()"), "true");
    EXPECT_EQ(platform::SocialClient::Current().InitCount(), 1);
}

}  // namespace
