/*
 * Keeps the records in one queue shared by the whole program, appended at the back and trimmed
 * from the front after each add or capacity change.
 */
#include "engine/AudioRecorder.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

struct State {
    std::deque<AudioRecord> records;
    std::size_t capacity = AudioRecorder::kDefaultCapacity;

    void Trim() {
        while (records.size() > capacity) records.pop_front();
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void AudioRecorder::Add(AudioRecord record) {
    State& s = state();
    s.records.push_back(std::move(record));
    s.Trim();
}

// Refers to the live queue, so later adds and clears show through it.
const std::deque<AudioRecord>& AudioRecorder::Records() { return state().records; }

void AudioRecorder::Clear() { state().records.clear(); }

void AudioRecorder::SetCapacity(std::size_t capacity) {
    State& s = state();
    // With 0 raised to 1, the newest record survives the trim.
    s.capacity = std::max<std::size_t>(capacity, 1);
    s.Trim();
}

std::size_t AudioRecorder::capacity() { return state().capacity; }

}  // namespace engine
