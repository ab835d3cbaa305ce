/*
 * Runs one reader on its own thread and brings what it reads to the window thread. The constructor
 * wraps the handlers as sinks and starts the thread; the sinks queue jobs in the hand-off, which
 * run when the window side delivers, as DeliverFor and Stop do. Stop then joins the reader or
 * passes its thread to the park, which joins it later.
 */
#include "live/live_run.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "live/live_reader.h"

namespace dz {

LiveReaderSinks HandoffSinks(std::shared_ptr<WindowHandoff> handoff, const StopFlag& stop,
                             std::function<void(const LivePacket&)> onPacket,
                             std::function<void()> onOpenFailed,
                             std::function<void(bool present)> onPresence) {
  // Shared, because a queued job may outlive the reader that sent it.
  auto packetHandler = std::make_shared<const std::function<void(const LivePacket&)>>(std::move(onPacket));
  auto failureHandler = std::make_shared<const std::function<void()>>(std::move(onOpenFailed));
  LiveReaderSinks sinks;
  sinks.openFailed = [handoff, &stop, failureHandler] {
    handoff->Send([failureHandler] { (*failureHandler)(); }, &stop.flag());
  };
  // Without a handler the sink stays empty, and the reader skips the call instead of sending an
  // idle job.
  if (onPresence) {
    auto presenceHandler = std::make_shared<const std::function<void(bool)>>(std::move(onPresence));
    sinks.presence = [handoff, &stop, presenceHandler](bool present) {
      handoff->Send([presenceHandler, present] { (*presenceHandler)(present); }, &stop.flag());
    };
  }
  sinks.packet = [handoff, &stop, packetHandler](LivePacket&& packet) {
    const auto result = handoff->Send(
        [packetHandler, packet = std::move(packet)] { (*packetHandler)(packet); }, &stop.flag());
    return result != WindowHandoff::SendResult::Closed;
  };
  return sinks;
}

void LiveReaderPark::Park(std::thread reader, std::shared_ptr<const std::atomic<bool>> ended) {
  JoinEnded();
  std::lock_guard lock(mutex_);
  parked_.push_back({std::move(reader), std::move(ended)});
}

std::size_t LiveReaderPark::JoinEnded() {
  std::vector<Parked> done;
  std::size_t running = 0;
  {
    std::lock_guard lock(mutex_);
    // Running readers move to the front, finished ones to the tail from firstDone on. A flag set
    // just after this look is picked up by the next call.
    const auto firstDone = std::partition(parked_.begin(), parked_.end(),
                                          [](const Parked& p) { return !p.ended->load(); });
    std::move(firstDone, parked_.end(), std::back_inserter(done));
    parked_.erase(firstDone, parked_.end());
    running = parked_.size();
  }
  // Their last act is done: these joins return at once.
  for (Parked& p : done) p.thread.join();
  return running;
}

void LiveReaderPark::JoinAll() {
  std::vector<Parked> all;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock and joined outside it, so other callers need not wait for the
    // readers.
    all.swap(parked_);
  }
  for (Parked& p : all) p.thread.join();
}

std::size_t LiveReaderPark::size() const {
  std::lock_guard lock(mutex_);
  return parked_.size();
}

LiveRun::LiveRun(UsbHost& host, std::shared_ptr<WindowHandoff> handoff,
                 std::function<void(const LivePacket&)> onPacket, std::function<void()> onOpenFailed,
                 std::function<void(bool present)> onPresence)
    : shared_(std::make_shared<Shared>(std::move(handoff))) {
  LiveReaderSinks sinks = HandoffSinks(shared_->handoff, shared_->stop, std::move(onPacket),
                                       std::move(onOpenFailed), std::move(onPresence));
  // The reader holds the shared state itself: its stop flag outlives the
  // sinks even when the window has given the run up.
  reader_ = std::thread([&host, shared = shared_, sinks = std::move(sinks)] {
    LiveReaderThread(host, shared->stop, sinks);
    // Set after the reader loop has returned, so whoever sees it true knows that no sink will be
    // called again and that a join is short.
    shared->ended.store(true);
  });
}

LiveRun::~LiveRun() {
  // After Stop the thread has been joined or moved to the park, and either way nothing is left to
  // do here.
  if (!reader_.joinable()) return;
  shared_->stop.Set();
  // Closed before the join, so a packet still coming from the reader is dropped, not queued for a
  // window that delivers no more.
  shared_->handoff->Close();
  reader_.join();
}

bool LiveRun::DeliverFor(std::chrono::milliseconds wait) {
  return shared_->handoff->DeliverWhileWaiting(shared_->ended, wait);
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
    // This pointer aims at the flag but shares ownership of the whole Shared block, so the park
    // can still read the flag after this run is destroyed.
    park.Park(std::move(reader_), std::shared_ptr<const std::atomic<bool>>(shared_, &shared_->ended));
  }
  return ended;
}

}  // namespace dz
