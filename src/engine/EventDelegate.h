// The widget toolkit's event delegates: an entry of a widget event's list of callbacks, and
// the run of such a list when the event fires.
//
// An entry runs one callback; entries are told apart by their class (program code adds its
// own kinds by deriving, the script layer its script entry). Execute runs the entries of a
// list in order, over a copy of the list, so an entry that adds or removes entries while it
// runs changes only later runs. An entry whose callback throws a std::exception is logged
// and the next one still runs.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class EventDelegate {
public:
    using Callback = std::function<void()>;

    EventDelegate() = default;
    explicit EventDelegate(Callback callback) : mCallback(std::move(callback)) {}
    virtual ~EventDelegate() = default;

    // Runs the callback; an entry without one does nothing.
    virtual void Execute();
    bool HasCallback() const { return static_cast<bool>(mCallback); }

    using List = std::vector<std::shared_ptr<EventDelegate>>;
    // Runs every entry of the list in order.
    static void Execute(const List& list);
    // Appends an entry running callback and returns it.
    static std::shared_ptr<EventDelegate> Add(List& list, Callback callback);

private:
    Callback mCallback;
};

}  // namespace engine
