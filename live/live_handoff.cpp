/*
 * Wraps the window's two handlers as sinks whose calls become jobs sent through the hand-off,
 * together with the run's stop flag. The sinks share ownership of the hand-off but hold only a
 * reference to the flag.
 */
#include "live/live_handoff.h"

#include <utility>

namespace dz {

LiveReaderSinks HandoffSinks(std::shared_ptr<WindowHandoff> handoff, const StopFlag& stop,
                             std::function<void(const LivePacket&)> onPacket,
                             std::function<void()> onOpenFailed) {
  // Shared, because a queued job may outlive the reader that sent it.
  auto packetHandler = std::make_shared<const std::function<void(const LivePacket&)>>(std::move(onPacket));
  auto failureHandler = std::make_shared<const std::function<void()>>(std::move(onOpenFailed));
  LiveReaderSinks sinks;
  sinks.openFailed = [handoff, &stop, failureHandler] {
    handoff->Send([failureHandler] { (*failureHandler)(); }, &stop.flag());
  };
  sinks.packet = [handoff, &stop, packetHandler](LivePacket&& packet) {
    const auto result = handoff->Send(
        [packetHandler, packet = std::move(packet)] { (*packetHandler)(packet); }, &stop.flag());
    // A send given up because of the stop flag still returns true; the reader's own loop then sees
    // the flag.
    return result != WindowHandoff::SendResult::Closed;
  };
  return sinks;
}

}  // namespace dz
