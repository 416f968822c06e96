#include "foundation/shell/UiEvents.h"

namespace {

UiEvents::Sink& CurrentSink() {
    static UiEvents::Sink sink;
    return sink;
}

}  // namespace

void UiEvents::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

bool UiEvents::HasSink() { return static_cast<bool>(CurrentSink()); }

void UiEvents::Raise(std::string_view name, Args args) {
    // A copy, so the sink may replace itself while it runs.
    Sink sink = CurrentSink();
    if (sink) sink(name, args);
}
