/*
 * Answers libusb's usbfs requests from memory, so that a program under umockdev talks to a
 * VirtualTerminal as if over a real bus. Plug attaches one EmulatedDevice to each node, and its
 * Handle answers the ioctls. A submitted URB goes to a waiting list or straight to the done list;
 * a reap first moves due transfers into waiting IN URBs, then gives back the client's first
 * finished one. One mutex per device guards lists, sessions and counters: the public methods and
 * signal handlers take it, and the private helpers they call expect it held. A listed URB owns one
 * reference to its data.
 */
#include "bed/emulated_usb_bus.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace dz::usbbed {
namespace {

using Clock = std::chrono::steady_clock;

// Bit 7 of an endpoint address means device to host. Both addresses must match the endpoints in
// the configuration descriptor, as Submit refuses others with ENOENT.
constexpr std::uint8_t kBulkIn = 0x81;
constexpr std::uint8_t kBulkOut = 0x02;
// A control URB's buffer starts with the 8-byte setup packet; the data stage follows at offset 8.
constexpr std::size_t kSetupLength = 8;
constexpr int kLargestUrb = 1 << 16;
constexpr long kUsbSpeedHigh = 3;  // enum usb_device_speed

// Two lower-case digits per byte without separators, so {0x12, 0x01} gives "1201"; the third place
// in buf is for the terminator.
std::string HexOf(const Bytes& bytes) {
  std::string out;
  char buf[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

// Pads as usbfs node names are padded: 7 gives "007". Node paths in Plug and in the device record
// must both use it, or the handler would sit on another node.
std::string ThreeDigits(unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03u", value);
  return buf;
}

// The sysfs entry and node of a device, in umockdev's record format. The
// numeric attributes end in a newline as the kernel's do: libusb reads them so.
std::string DeviceRecord(const std::string& syspath, std::uint8_t bus, unsigned address,
                         const Bytes& descriptors) {
  const std::string node = "bus/usb/" + ThreeDigits(bus) + "/" + ThreeDigits(address);
  // An escaped \\n stays in the record as two characters and stands for a newline inside the
  // value, while a real newline ends the record's line. The empty line at the end closes the
  // record.
  return "P: " + syspath + "\n"
         "N: " + node + "\n"
         "E: SUBSYSTEM=usb\n"
         "E: DEVTYPE=usb_device\n"
         "E: DEVNAME=/dev/" + node + "\n"
         "E: BUSNUM=" + ThreeDigits(bus) + "\n"
         "E: DEVNUM=" + ThreeDigits(address) + "\n"
         "A: busnum=" + std::to_string(bus) + "\\n\n"
         "A: devnum=" + std::to_string(address) + "\\n\n"
         "A: speed=480\\n\n"
         "A: bConfigurationValue=1\\n\n"
         "H: descriptors=" + HexOf(descriptors) + "\n\n";
}

// A root hub, so that every device has the parent a real bus gives it.
Bytes RootHubDescriptors() {
  // An 18-byte device descriptor, then a configuration whose total length of 25 is 9 + 9 + 7:
  // header, one hub interface, one interrupt IN endpoint. Changing a row means changing that
  // total.
  return {
      18, 0x01, 0x00, 0x02, 0x09, 0x00, 0x01, 64, 0x6B, 0x1D, 0x02, 0x00, 0x00, 0x01, 0, 0, 0, 1,
      9, 0x02, 25, 0, 1, 1, 0, 0xE0, 0,
      9, 0x04, 0, 0, 1, 0x09, 0, 0, 0,
      7, 0x05, 0x81, 0x03, 4, 0, 12,
  };
}

// USB sends the low byte first: 0x34 0x12 reads as 0x1234.
std::uint16_t Le16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

// One emulated device: its node's ioctl handler and the terminal behind it.
class EmulatedDevice {
 public:
  EmulatedDevice(std::shared_ptr<VirtualTerminal> terminal, PlugOptions options,
                 std::string syspath, std::string node, unsigned address)
      : terminal_(std::move(terminal)),
        options_(std::move(options)),
        syspath_(std::move(syspath)),
        node_(std::move(node)),
        address_(address),
        handler_(umockdev_ioctl_base_new()) {
    // Both signals carry a plain pointer to this object, so it must not move while connected; the
    // bus holds devices through unique_ptr, and its vector can grow without moving them.
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&EmulatedDevice::OnIoctl), this);
    g_signal_connect(handler_, "client-connected", G_CALLBACK(&EmulatedDevice::OnConnected), this);
  }

  ~EmulatedDevice() {
    // Disconnecting comes first, so that no new signal reaches an object being torn down. Then
    // each reference is given back: one per listed URB, one per session's client, and the
    // handler's own.
    g_signal_handlers_disconnect_by_data(handler_, this);
    std::lock_guard lock(mutex_);
    for (const Urb& urb : waitingIn_) g_object_unref(urb.data);
    for (const Urb& urb : waitingControl_) g_object_unref(urb.data);
    for (const Urb& urb : done_) g_object_unref(urb.data);
    for (auto& [client, session] : sessions_) g_object_unref(client);
    g_object_unref(handler_);
  }

  UMockdevIoctlBase* handler() { return handler_; }
  const std::string& syspath() const { return syspath_; }
  const std::string& node() const { return node_; }
  unsigned address() const { return address_; }

  void MarkGone() {
    std::lock_guard lock(mutex_);
    GoneLocked();
  }

  // The transfer is ready at once but joins the end of the queue, so a delayed reply ahead of it
  // holds it back too.
  void Queue(Bytes transfer) {
    std::lock_guard lock(mutex_);
    inQueue_.push_back({std::move(transfer), Clock::now()});
  }

  DeviceCounters Counters() const {
    std::lock_guard lock(mutex_);
    return counters_;
  }

 private:
  struct Urb {
    UMockdevIoctlData* data;  // the usbdevfs_urb, its buffer resolved; one reference held
    // Not referenced here: the client's session holds the reference, and DropUrbsOf removes these
    // entries before that reference is given up.
    UMockdevIoctlClient* client;
  };
  struct Pending {
    Bytes data;
    // Earliest moment of delivery. Only the front of the queue is looked at, so order wins over
    // readiness.
    Clock::time_point readyAt;
  };
  // One opening of the node. Live reports go to a host that only listens,
  // from the first halt cleared on it on (the end of the connection's
  // Open), so that the drain read of Open never takes one.
  struct Session {
    // Set by the first bulk write and not cleared again: from then on this client gets replies,
    // but no live reports are made for it.
    bool commandSent = false;
    bool liveStarted = false;
    Clock::time_point nextLiveAt{};
  };

  // Points into the resolved data, so the result is good only while that reference is held.
  static usbdevfs_urb* UrbOf(const Urb& urb) { return reinterpret_cast<usbdevfs_urb*>(urb.data->data); }

  static void OnConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    static_cast<EmulatedDevice*>(self)->Connected(client);
  }

  static gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
    static_cast<EmulatedDevice*>(self)->Handle(client);
    // TRUE tells umockdev that the request is taken care of, so each path through Handle must
    // complete it exactly once; a path that forgot would leave the client's ioctl call hanging.
    return TRUE;
  }

  void Connected(UMockdevIoctlClient* client) {
    std::lock_guard lock(mutex_);
    ++counters_.opens;
    // Forget the clients that have gone, with whatever they left behind.
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      if (umockdev_ioctl_client_get_connected(it->first)) {
        ++it;
        continue;
      }
      // The URBs go before the client's reference: they hold its bare address, which a later
      // client could be given and then be taken for their owner.
      DropUrbsOf(it->first);
      g_object_unref(it->first);
      it = sessions_.erase(it);
    }
    SessionOf(client);
  }

  // Finds or creates the client's session. The reference taken keeps the map key's address from
  // being reused, and the returned reference stays good as the map grows, since std::map does not
  // move its elements.
  Session& SessionOf(UMockdevIoctlClient* client) {
    auto found = sessions_.find(client);
    if (found != sessions_.end()) return found->second;
    g_object_ref(client);
    Session session;
    session.nextLiveAt = Clock::now() + std::chrono::milliseconds(terminal_->LiveIntervalMs());
    return sessions_.emplace(client, session).first->second;
  }

  // Gives back the reference of each URB it removes. Transfers in inQueue_ belong to the device
  // rather than to a client, so they stay.
  void DropUrbsOf(UMockdevIoctlClient* client) {
    for (auto* list : {&waitingIn_, &waitingControl_, &done_}) {
      for (auto it = list->begin(); it != list->end();) {
        if (it->client != client) {
          ++it;
          continue;
        }
        g_object_unref(it->data);
        it = list->erase(it);
      }
    }
  }

  // The device goes away the way usbfs shows it: the URBs in flight are
  // given back with -ESHUTDOWN and can still be reaped; every other request
  // fails with ENODEV.
  void GoneLocked() {
    // Reached both from MarkGone and from an ioctl that finds the terminal unplugged; whichever
    // comes second has nothing left to do. gone_ is not set back.
    if (gone_) return;
    gone_ = true;
    for (auto* waiting : {&waitingIn_, &waitingControl_}) {
      for (const Urb& urb : *waiting) {
        UrbOf(urb)->status = -ESHUTDOWN;
        // The URB's one reference moves along with the copied entry, so the waiting list can be
        // cleared without releasing anything.
        done_.push_back(urb);
      }
      waiting->clear();
    }
  }

  void Handle(UMockdevIoctlClient* client) {
    std::lock_guard lock(mutex_);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const gulong request = umockdev_ioctl_client_get_request(client);
    // A terminal can also be unplugged without Unplug. That is noticed at the next ioctl, before
    // it is answered, so the waiting URBs are already in done_ if that ioctl is a reap.
    if (!terminal_->IsPlugged()) GoneLocked();
    if (gone_) {
      // Reaping goes on after the device is gone, so that the host collects its shut-down URBs;
      // Reap turns to ENODEV once this client has none left.
      if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY) {
        Reap(client, arg);
      } else if (request == USBDEVFS_DISCARDURB) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);  // given back already
      } else {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
      }
      return;
    }
    switch (request) {
      case USBDEVFS_GET_CAPABILITIES:
        // Reaping after a disconnect is promised here and kept by the gone_ branch above; the two
        // must change together.
        WriteU32(client, arg, USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                  USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                                  USBDEVFS_CAP_REAP_AFTER_DISCONNECT);
        return;
      case USBDEVFS_GET_SPEED:
        // The speed is the ioctl's return value and nothing is written through the argument. It
        // agrees with speed=480 in the device record.
        umockdev_ioctl_client_complete(client, kUsbSpeedHigh, 0);
        return;
      case USBDEVFS_CLAIMINTERFACE:
        Claim(client, arg);
        return;
      case USBDEVFS_CLEAR_HALT: {
        ++counters_.clearHalts;
        Session& session = SessionOf(client);
        // Only the session's first cleared halt starts the clock. With an interval of 500 ms, a
        // halt cleared at 0 makes the first report due at 500, and another at 300 does not
        // postpone it.
        if (!session.liveStarted) {
          session.liveStarted = true;
          session.nextLiveAt = Clock::now() + std::chrono::milliseconds(terminal_->LiveIntervalMs());
        }
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
      }
      case USBDEVFS_RELEASEINTERFACE:
      case USBDEVFS_SETINTERFACE:
      case USBDEVFS_SETCONFIGURATION:
      case USBDEVFS_RESETEP:
        // Accepted without effect: the device keeps no claim, alternate setting or configuration
        // state.
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
      case USBDEVFS_GETDRIVER:
        umockdev_ioctl_client_complete(client, -1, ENODATA);  // no kernel driver bound
        return;
      case USBDEVFS_SUBMITURB:
        Submit(client, arg);
        return;
      case USBDEVFS_REAPURB:
      case USBDEVFS_REAPURBNDELAY:
        Reap(client, arg);
        return;
      case USBDEVFS_DISCARDURB:
        Discard(client, arg);
        return;
      default:
        // Printed so that a request libusb makes and this switch does not know shows up in the
        // test's output; ENOTTY is the usual answer to an unknown ioctl.
        std::fprintf(stderr, "emulated bus: unanswered ioctl 0x%lx on %s\n", request, node_.c_str());
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return;
    }
  }

  static void WriteU32(UMockdevIoctlClient* client, UMockdevIoctlData* arg, std::uint32_t value) {
    // The argument holds the client's pointer; resolving at offset 0 gives the memory it points
    // to, or null if that cannot be had, which becomes EFAULT. The resolved reference is released
    // before the request is completed.
    UMockdevIoctlData* out = umockdev_ioctl_data_resolve(arg, 0, sizeof value, nullptr);
    if (!out) {
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return;
    }
    std::memcpy(out->data, &value, sizeof value);
    g_object_unref(out);
    umockdev_ioctl_client_complete(client, 0, 0);
  }

  void Claim(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    // Counts attempts, so refused claims are in the number too.
    ++counters_.claims;
    UMockdevIoctlData* number = umockdev_ioctl_data_resolve(arg, 0, sizeof(unsigned), nullptr);
    if (!number) {
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return;
    }
    unsigned interface = 0;
    std::memcpy(&interface, number->data, sizeof interface);
    g_object_unref(number);
    const Bytes& config = options_.descriptors.configuration;
    // The configuration header takes 9 bytes and the interface number is byte 2 of the descriptor
    // after it, hence 11. A shorter configuration counts as interface 0.
    const unsigned ours = config.size() > 11 ? config[11] : 0;  // the one interface descriptor
    // The number is checked before busy, so a wrong interface gives ENOENT even on a busy device.
    if (interface != ours) {
      umockdev_ioctl_client_complete(client, -1, ENOENT);
    } else if (options_.busy) {
      umockdev_ioctl_client_complete(client, -1, EBUSY);
    } else {
      umockdev_ioctl_client_complete(client, 0, 0);
    }
  }

  void Submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    // This reference passes to the list the URB is put on; every path that does not list it must
    // release it.
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
    if (!data) {
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return;
    }
    auto* u = reinterpret_cast<usbdevfs_urb*>(data->data);
    // Checked before the cast to an unsigned size, where a negative length would turn huge. 65536
    // still passes, 65537 does not.
    if (u->buffer_length < 0 || u->buffer_length > kLargestUrb) {
      g_object_unref(data);
      umockdev_ioctl_client_complete(client, -1, EINVAL);
      return;
    }
    if (u->buffer_length > 0) {
      UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(
          data, offsetof(usbdevfs_urb, buffer), static_cast<gsize>(u->buffer_length), nullptr);
      if (!buffer) {
        g_object_unref(data);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
      }
      g_object_unref(buffer);  // the URB keeps its own reference
    }
    // The client filled in this struct, so old results are cleared first; delivery, a stall, a
    // discard or an unplug may then set them.
    u->status = 0;
    u->actual_length = 0;

    int error = 0;
    // A bulk write finishes at once, a bulk read waits for a reap to bring it data, and a control
    // request does one or the other depending on the options.
    if (u->type == USBDEVFS_URB_TYPE_CONTROL) {
      error = Control(data, client);
    } else if (u->type == USBDEVFS_URB_TYPE_BULK && u->endpoint == kBulkOut) {
      BulkOut(data, client);
    } else if (u->type == USBDEVFS_URB_TYPE_BULK && u->endpoint == kBulkIn) {
      ++counters_.bulkReads;
      waitingIn_.push_back(Urb{data, client});
    } else {
      error = ENOENT;  // no such endpoint
    }
    if (error != 0) {
      // An error means that the URB was put on no list, so its reference ends here.
      g_object_unref(data);
      umockdev_ioctl_client_complete(client, -1, error);
      return;
    }
    // Says only that the URB was accepted. How the transfer went, a stall included, is in its
    // status when it is reaped.
    umockdev_ioctl_client_complete(client, 0, 0);
  }

  // Returns an errno if the URB is refused, or 0 once it is on a list and its reference has passed
  // there.
  int Control(UMockdevIoctlData* data, UMockdevIoctlClient* client) {
    auto* u = reinterpret_cast<usbdevfs_urb*>(data->data);
    if (u->buffer_length < static_cast<int>(kSetupLength)) return EINVAL;
    ++counters_.controlRequests;
    // The counter already includes this request: with a limit of 2, the third is the first to be
    // left waiting, and with 0 the very first. It counts over all clients of the device.
    if (options_.answeredControlRequests && counters_.controlRequests > *options_.answeredControlRequests) {
      waitingControl_.push_back(Urb{data, client});  // never answered
      return 0;
    }
    auto* buffer = static_cast<std::uint8_t*>(u->buffer);
    // Request type and request take a byte each, then value, index and length follow as 16-bit
    // fields at offsets 2, 4 and 6.
    SetupPacket setup{buffer[0], buffer[1], Le16At(buffer + 2), Le16At(buffer + 4),
                      Le16At(buffer + 6)};
    if (!(setup.requestType & 0x80)) ++counters_.controlRequestsToDevice;
    if (options_.descriptors.neverAnswers && options_.descriptors.neverAnswers(setup)) {
      waitingControl_.push_back(Urb{data, client});  // until the host discards it
      return 0;
    }
    // Cannot wrap below zero, as shorter buffers were refused above. A 26-byte buffer leaves room
    // for 18 bytes of data.
    const std::size_t room = static_cast<std::size_t>(u->buffer_length) - kSetupLength;
    const std::optional<Bytes> answer = AnswerControlRequest(options_.descriptors, setup);
    if (!answer) {
      u->status = -EPIPE;  // the device stalls the request
    } else if (setup.requestType & 0x80) {
      // The answer's size, the buffer's room and the length in the setup packet all bound the
      // copy, so a buffer smaller than the setup packet claims is not overrun.
      const std::size_t count = std::min({answer->size(), room, std::size_t{setup.length}});
      std::copy_n(answer->begin(), count, buffer + kSetupLength);
      u->actual_length = static_cast<int>(count);
    } else {
      // Data sent to the device is not looked at; the host is told that all of it was taken, up to
      // the room in its buffer.
      u->actual_length = static_cast<int>(std::min(room, std::size_t{setup.length}));
    }
    done_.push_back(Urb{data, client});
    return 0;
  }

  void BulkOut(UMockdevIoctlData* data, UMockdevIoctlClient* client) {
    auto* u = reinterpret_cast<usbdevfs_urb*>(data->data);
    ++counters_.bulkWrites;
    const auto* bytes = static_cast<const std::uint8_t*>(u->buffer);
    // A write of length zero may have no buffer; the terminal then gets an empty frame.
    const std::span<const std::uint8_t> frame(bytes, bytes ? static_cast<std::size_t>(u->buffer_length) : 0);
    SessionOf(client).commandSent = true;
    // Called with mutex_ held, and the mutex is not recursive, so the terminal must not call back
    // into this device from here.
    TerminalReply reply = terminal_->HandleFrame(frame);
    const auto readyAt = Clock::now() + std::chrono::milliseconds(reply.delayMs);
    // All transfers of a reply become due together and keep their order. The write itself does not
    // wait for the delay, and a reply without transfers leaves the host's read waiting.
    for (Bytes& transfer : reply.transfers) inQueue_.push_back({std::move(transfer), readyAt});
    u->actual_length = u->buffer_length;
    done_.push_back(Urb{data, client});
  }

  // Hands the transfers that are due to the client's waiting IN URBs.
  void Deliver(UMockdevIoctlClient* client) {
    // One reading of the clock serves the whole pass, so each waiting URB is judged by the same
    // moment.
    const auto now = Clock::now();
    Session& session = SessionOf(client);
    for (auto it = waitingIn_.begin(); it != waitingIn_.end();) {
      if (it->client != client) {
        ++it;
        continue;
      }
      // A live report is made only when nothing is queued, so replies and pushed transfers go
      // first.
      if (inQueue_.empty() && session.liveStarted && !session.commandSent && terminal_->LiveEnabled() &&
          now >= session.nextLiveAt) {
        const auto interval = std::chrono::milliseconds(terminal_->LiveIntervalMs());
        // Keeps the rhythm without making up every missed report. With a report due at 1000 and an
        // interval of 100, a pass at 1050 sets the next to 1100, but one at 1450 sets it to 1450
        // instead of 1100.
        session.nextLiveAt = std::max(session.nextLiveAt + interval, now);
        for (Bytes& transfer : terminal_->NextLiveTransfers()) inQueue_.push_back({std::move(transfer), now});
      }
      // Returns rather than trying the next URB: if the front is not due, nothing behind it may
      // overtake it.
      if (inQueue_.empty() || inQueue_.front().readyAt > now) return;
      Bytes data = std::move(inQueue_.front().data);
      inQueue_.pop_front();
      usbdevfs_urb* u = UrbOf(*it);
      // One transfer completes one URB, even when shorter than the buffer. One that is too long
      // has already left the queue and is lost; the URB keeps an actual length of 0.
      if (data.size() > static_cast<std::size_t>(u->buffer_length)) {
        u->status = -EOVERFLOW;  // babble: the transfer does not fit the read
      } else {
        std::copy(data.begin(), data.end(), static_cast<std::uint8_t*>(u->buffer));
        u->actual_length = static_cast<int>(data.size());
      }
      // Copied before the erase, which destroys the entry that the iterator points to; the
      // reference moves along.
      done_.push_back(*it);
      it = waitingIn_.erase(it);
    }
  }

  void Reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    // No timer delivers data: transfers reach the URBs only when the client reaps, so a delayed
    // reply shows at the first reap after it is due.
    if (!gone_) Deliver(client);
    // The first match is the client's earliest completion; other clients' URBs are passed over and
    // stay.
    const auto found = std::find_if(done_.begin(), done_.end(),
                                    [&](const Urb& urb) { return urb.client == client; });
    if (found == done_.end()) {
      umockdev_ioctl_client_complete(client, -1, gone_ ? ENODEV : EAGAIN);
      return;
    }
    // Resolved before the URB leaves done_, so that after an EFAULT it can still be reaped.
    UMockdevIoctlData* pointer = umockdev_ioctl_data_resolve(arg, 0, sizeof(gpointer), nullptr);
    if (!pointer) {
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return;
    }
    const Urb urb = *found;
    done_.erase(found);
    // The result pointer is set while the list's reference still keeps the URB's data alive; only
    // then is that reference dropped.
    umockdev_ioctl_data_set_ptr(pointer, 0, urb.data);
    g_object_unref(pointer);
    g_object_unref(urb.data);
    umockdev_ioctl_client_complete(client, 0, 0);
  }

  void Discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
    gulong address = 0;
    // Here the argument itself is the URB's address in the client, not a pointer to it, so it is
    // compared with client_addr.
    std::memcpy(&address, arg->data, sizeof address);
    for (auto* waiting : {&waitingIn_, &waitingControl_}) {
      const auto found = std::find_if(waiting->begin(), waiting->end(), [&](const Urb& urb) {
        return urb.client == client && urb.data->client_addr == address;
      });
      if (found == waiting->end()) continue;
      ++counters_.discards;
      // The status usbfs gives a discarded URB. It moves to done_ and must still be reaped before
      // the client has it back.
      UrbOf(*found)->status = -ENOENT;
      done_.push_back(*found);
      waiting->erase(found);
      umockdev_ioctl_client_complete(client, 0, 0);
      return;
    }
    umockdev_ioctl_client_complete(client, -1, EINVAL);  // done already
  }

  std::shared_ptr<VirtualTerminal> terminal_;
  PlugOptions options_;
  std::string syspath_;
  std::string node_;
  unsigned address_;
  UMockdevIoctlBase* handler_;

  // Mutable so that the const Counters can lock it.
  mutable std::mutex mutex_;
  bool gone_ = false;
  // Shared by all clients of the node: a due transfer goes to the client that reaps first with a
  // read waiting.
  std::deque<Pending> inQueue_;
  std::deque<Urb> waitingIn_;
  std::deque<Urb> waitingControl_;  // control requests the device leaves unanswered
  std::deque<Urb> done_;
  std::map<UMockdevIoctlClient*, Session> sessions_;
  DeviceCounters counters_;
};

struct EmulatedUsbBus::Impl {
  UMockdevTestbed* testbed = nullptr;
  // The index is the device number Plug returns. Entries stay after Unplug, so numbers keep their
  // meaning and the counters can still be read.
  std::vector<std::unique_ptr<EmulatedDevice>> devices;
  // Addresses only go up, so one is not used again after an unplug.
  std::map<std::uint8_t, unsigned> nextAddress;  // per bus; 1 is the root hub

  void AddRecord(const std::string& record) {
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed, record.c_str(), &error)) {
      const std::string message = error ? error->message : "unknown error";
      if (error) g_error_free(error);
      throw std::runtime_error("emulated bus: " + message);
    }
  }

  void EnsureRootHub(std::uint8_t bus) {
    if (nextAddress.count(bus)) return;
    // The map entry also marks the hub as present; the bus's first device gets address 2.
    nextAddress[bus] = 2;
    AddRecord(DeviceRecord("/devices/usb" + std::to_string(bus), bus, 1, RootHubDescriptors()));
  }

  // The checked at() throws for an unknown number, a negative one included, as the cast makes it
  // huge.
  EmulatedDevice& At(int device) const { return *devices.at(static_cast<std::size_t>(device)); }
};

bool EmulatedUsbBus::InMockEnvironment() { return umockdev_in_mock_environment(); }

EmulatedUsbBus::EmulatedUsbBus() : impl_(std::make_unique<Impl>()) {
  impl_->testbed = umockdev_testbed_new();
}

EmulatedUsbBus::~EmulatedUsbBus() {
  // The test bed stops its handler thread first, so no handler runs on a
  // device that is gone.
  for (auto& device : impl_->devices) {
    // Unplugged devices are still in the list and are detached too; errors are ignored.
    umockdev_testbed_detach_ioctl(impl_->testbed, device->node().c_str(), nullptr);
  }
  g_object_unref(impl_->testbed);
  impl_->devices.clear();
}

int EmulatedUsbBus::Plug(std::shared_ptr<VirtualTerminal> terminal, PlugOptions options) {
  const std::uint8_t bus = options.bus;
  impl_->EnsureRootHub(bus);
  const unsigned address = impl_->nextAddress[bus]++;
  const std::string name = std::to_string(bus) + "-" + std::to_string(options.port);
  const std::string syspath = "/devices/usb" + std::to_string(bus) + "/" + name;
  const std::string node = "/dev/bus/usb/" + ThreeDigits(bus) + "/" + ThreeDigits(address);
  // Taken before options is moved into the device, as are the bus and port above.
  const Bytes descriptors = SysfsDescriptors(options.descriptors);

  // The device keeps its path with /sys in front, as the uevent and removal calls use it, while
  // the record below takes it without.
  auto device = std::make_unique<EmulatedDevice>(std::move(terminal), std::move(options),
                                                 "/sys" + syspath, node, address);
  GError* error = nullptr;
  // The handler is attached before sysfs shows the device, so whoever finds the entry can open a
  // node that answers. On failure the exception destroys the device.
  if (!umockdev_testbed_attach_ioctl(impl_->testbed, node.c_str(), device->handler(), &error)) {
    const std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error("emulated bus: " + message);
  }
  impl_->AddRecord(DeviceRecord(syspath, bus, address, descriptors));
  impl_->devices.push_back(std::move(device));
  return static_cast<int>(impl_->devices.size() - 1);
}

void EmulatedUsbBus::Unplug(int device) {
  EmulatedDevice& d = impl_->At(device);
  // Gone before the event is sent, so a host that reacts to it already gets ENODEV; the event goes
  // out while the sysfs entry it names still exists.
  d.MarkGone();
  umockdev_testbed_uevent(impl_->testbed, d.syspath().c_str(), "remove");
  umockdev_testbed_remove_device(impl_->testbed, d.syspath().c_str());
}

void EmulatedUsbBus::QueueTransfer(int device, Bytes transfer) { impl_->At(device).Queue(std::move(transfer)); }

DeviceCounters EmulatedUsbBus::Counters(int device) const { return impl_->At(device).Counters(); }

std::string EmulatedUsbBus::SysfsName(int device) const {
  const std::string& syspath = impl_->At(device).syspath();
  // The part after the last slash: "/sys/devices/usb1/1-2" gives "1-2".
  return syspath.substr(syspath.rfind('/') + 1);
}

unsigned EmulatedUsbBus::Address(int device) const { return impl_->At(device).address(); }

}  // namespace dz::usbbed
