// The reader's sinks that hand its packets (and its C1) to the window
// thread through a WindowHandoff, as synchronous window messages would.
//
// Each packet travels in a job of its own; the reader waits until the
// window thread has run it, until the stop flag is set (the job stays
// queued and is still listed by the window's next delivery), or until the
// window has closed the hand-off (the job is dropped and freed, and the
// reader ends). Each run has its own hand-off and stop flag, so a reader
// whose wait ran out can never deliver into a later run.
#pragma once

#include <functional>
#include <memory>

#include "live/live_reader.h"
#include "sync/window_handoff.h"

namespace dz {

// `onPacket` and `onOpenFailed` run on the window thread. `stop` must outlive
// the sinks: keep both in the run's shared state.
LiveReaderSinks HandoffSinks(std::shared_ptr<WindowHandoff> handoff, const StopFlag& stop,
                             std::function<void(const LivePacket&)> onPacket,
                             std::function<void()> onOpenFailed);

}  // namespace dz
