// Asynchronous engine operations: loading a built-in resource, opening a bundle, loading
// bundle assets, unloading unreferenced assets.
//
// An operation does its work at a frame boundary after the frame in which it was
// started: the first time, in a later frame, that anything polls it (isDone, progress) or
// that the frame loop calls AsyncOperation::UpdateAll. It never completes in the frame it
// was started, unless Complete is called, which does the work at once. There are no
// threads: the work runs on the main thread, in the call that completes it.
//
// Results are read once the operation is done; before that they read as none. An
// operation holds what it loaded strongly (a StrongRef, Asset.h) for as long as the
// operation object lives, so an unload of unreferenced assets that finishes at the same
// frame boundary cannot take a result its starter has not read yet. Once the starter lets
// the operation go, the results are held no more.
//
// Operations are shared: the starter gets a std::shared_ptr and the pending list keeps
// another until the operation is done, so dropping the starter's pointer does not cancel
// it. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    // Polls: completes the operation when it is due (see above).
    bool isDone();
    // 0 until done, then 1.
    float progress();
    // Does the work now when it is not done yet.
    void Complete();
    // Kept for the callers that set it; it changes nothing.
    int priority = 0;

    // Frame-loop hook: completes every pending operation started before the current
    // frame, in the order they were started (operations they start wait for the next).
    static void UpdateAll();
    // Completes every pending operation, also those of this frame and those they start.
    static void CompleteAll();
    static std::size_t PendingCount();

    // Whether the work is still to be done, without polling (so without completing it).
    bool IsPending() const { return !mDone; }

    // Puts a new operation on the pending list and returns it.
    template <class T>
    static std::shared_ptr<T> Start(std::shared_ptr<T> operation) {
        Enqueue(operation);
        return operation;
    }
    // An operation that is done at once, without its work (a refused request).
    template <class T>
    static std::shared_ptr<T> Finished(std::shared_ptr<T> operation) {
        static_cast<AsyncOperation&>(*operation).mDone = true;
        return operation;
    }

protected:
    AsyncOperation();
    // The work. An exception is logged (as an error naming `kind`) and the operation is
    // done without a result.
    virtual void Execute() = 0;
    // The operation's kind for the log, e.g. "ResourceRequest".
    virtual const char* kind() const = 0;

private:
    static void Enqueue(std::shared_ptr<AsyncOperation> operation);
    bool mDone = false;
    int mStartFrame = 0;
};

}  // namespace engine
