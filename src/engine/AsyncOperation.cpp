#include "engine/AsyncOperation.h"

#include <exception>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {

std::vector<std::shared_ptr<AsyncOperation>>& pending() {
    static std::vector<std::shared_ptr<AsyncOperation>> list;
    return list;
}

}  // namespace

AsyncOperation::AsyncOperation() : mStartFrame(Time::frameCount()) {}

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::Enqueue(std::shared_ptr<AsyncOperation> operation) {
    operation->mStartFrame = Time::frameCount();
    pending().push_back(std::move(operation));
}

bool AsyncOperation::isDone() {
    if (!mDone && Time::frameCount() != mStartFrame) Complete();
    return mDone;
}

float AsyncOperation::progress() { return isDone() ? 1.0f : 0.0f; }

void AsyncOperation::Complete() {
    if (mDone) return;
    // Done before the work, so that the work (or a log listener) polling this operation
    // does not run it twice; results are only read after Complete returns.
    mDone = true;
    auto& list = pending();
    std::shared_ptr<AsyncOperation> keep;  // the list may hold the last reference
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == this) {
            keep = std::move(*it);
            list.erase(it);
            break;
        }
    try {
        Execute();
    } catch (const std::exception& e) {
        Log::Error(std::string(kind()) + " failed: " + e.what());
    }
}

void AsyncOperation::UpdateAll() {
    const int frame = Time::frameCount();
    std::vector<std::weak_ptr<AsyncOperation>> due;
    for (const auto& op : pending())
        if (op->mStartFrame != frame) due.push_back(op);
    for (const auto& weak : due)
        if (auto op = weak.lock()) op->Complete();
}

void AsyncOperation::CompleteAll() {
    while (!pending().empty()) {
        std::shared_ptr<AsyncOperation> op = pending().front();
        op->Complete();
    }
}

std::size_t AsyncOperation::PendingCount() { return pending().size(); }

}  // namespace engine
