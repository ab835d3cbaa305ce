#include "live/live_run.h"

#include <utility>

#include "live/live_handoff.h"
#include "live/live_reader.h"

namespace dz {

LiveRun::LiveRun(UsbHost& host, std::shared_ptr<WindowHandoff> handoff,
                 std::function<void(const LivePacket&)> onPacket, std::function<void()> onOpenFailed)
    : shared_(std::make_shared<Shared>(std::move(handoff))) {
  LiveReaderSinks sinks =
      HandoffSinks(shared_->handoff, shared_->stop, std::move(onPacket), std::move(onOpenFailed));
  // The reader holds the shared state itself: its stop flag outlives the
  // sinks even when the window has given the run up.
  reader_ = std::thread([&host, shared = shared_, sinks = std::move(sinks)] {
    LiveReaderThread(host, shared->stop, sinks);
    shared->ended.store(true);
  });
}

LiveRun::~LiveRun() {
  if (!reader_.joinable()) return;
  shared_->stop.Set();
  shared_->handoff->Close();
  reader_.join();
}

bool LiveRun::Stop(std::chrono::milliseconds wait, LiveReaderPark& park) {
  if (!reader_.joinable()) return ReaderEnded();  // stopped before
  shared_->stop.Set();
  const bool ended = shared_->handoff->DeliverWhileWaiting(shared_->ended, wait);
  // The reader may have queued its last packet just before it ended, after
  // the wait's last delivery: list it too.
  if (ended) shared_->handoff->Deliver();
  shared_->handoff->Close();
  if (ended) {
    reader_.join();
  } else {
    park.Park(std::move(reader_), std::shared_ptr<const std::atomic<bool>>(shared_, &shared_->ended));
  }
  return ended;
}

}  // namespace dz
