// The udev probe on the emulated USB bus: in-process (ProbeDevice), where
// the bus shows what the device was asked, and as the built program, whose
// exit status is what the rule reads. Run under umockdev-wrapper; the
// program inherits the test bed and the ioctl handler of this process
// answers it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bed/emulated_usb_bus.h"
#include "probe/terminal_probe.h"

// POSIX leaves this declaration to the program. RunProgram passes it to the child, which would
// otherwise start without the variables that umockdev-wrapper has set.
extern char** environ;

namespace dz::probe {
namespace {

using usbbed::Announcement;
using usbbed::BuildTerminalDescriptors;
using usbbed::DescriptorSet;
using usbbed::DeviceCounters;
using usbbed::EmulatedUsbBus;
using usbbed::Placement;
using usbbed::TerminalDescriptorOptions;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string kOtherGuid = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// GoogleTest makes a new fixture for each test, so the bus, its counters and the port numbers
// start afresh every time.
class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so nothing is plugged or probed
    // outside the mock environment.
    ASSERT_TRUE(EmulatedUsbBus::InMockEnvironment()) << "run this test under umockdev-wrapper";
  }

  int Plug(const DescriptorSet& descriptors) {
    // Each device gets a port of its own, which lets a test keep several on the bus at once.
    return bus.Plug(std::make_shared<VirtualTerminal>(),
                    {.port = nextPort++, .descriptors = descriptors});
  }

  DeviceNumber NumberOf(int device) const {
    return {1, static_cast<std::uint8_t>(bus.Address(device))};
  }

  ProbeAnswer Probe(int device) {
    // The deadline is taken at the call, so each probe has the full asking time, however many ran
    // before it.
    return ProbeDevice(NumberOf(device), kRequestTimeoutMs, Clock::now() + kAskingTime);
  }

  // Runs the built program; its exit status, or -1 when it did not exit.
  static int RunProgram(const std::vector<std::string>& arguments) {
    // posix_spawn wants pointers to non-const char, hence the casts. The strings stay owned by the
    // caller, and the list has to end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(DZ_PROBE_PROGRAM)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so anything but 0 means that no child was
    // started and there is nothing to wait for.
    if (posix_spawn(&pid, DZ_PROBE_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A child killed by a signal has no exit status. It gives -1, so a crash cannot pass for one
    // of the program's answers.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  int RunProgramOn(int device) {
    const DeviceNumber number = NumberOf(device);
    return RunProgram({std::to_string(number.bus), std::to_string(number.address)});
  }

  // The probe reads and nothing else: no claim, no transfer on the
  // terminal's pipes, no request that writes, no halt cleared.
  void ExpectLeftAlone(int device) const {
    // controlRequests and discards are left out on purpose: the probe has to send control requests
    // that read, and may give one up at its time-out.
    const DeviceCounters c = bus.Counters(device);
    EXPECT_EQ(c.claims, 0);
    EXPECT_EQ(c.bulkWrites, 0);
    EXPECT_EQ(c.bulkReads, 0);
    EXPECT_EQ(c.clearHalts, 0);
    EXPECT_EQ(c.controlRequestsToDevice, 0);
  }

  EmulatedUsbBus bus;
  std::uint8_t nextPort = 1;
};

TEST_F(ProbeTest, EachWayOfAnnouncingTheGuidIsTheTerminal) {
  const std::string terminalGuid = FormatGuid(kTerminalInterfaceClass);
  struct Case {
    const char* what;
    TerminalDescriptorOptions options;
  };
  const Case cases[] = {
      {"MS OS 2.0, function subset", {.placement = Placement::Function}},
      {"MS OS 2.0, function subset of interface 3", {.placement = Placement::Function, .interfaceNumber = 3}},
      {"MS OS 2.0, configuration subset", {.placement = Placement::Configuration}},
      {"MS OS 2.0, whole device", {.placement = Placement::Device}},
      {"MS OS 2.0, one of several GUIDs", {.guids = {kOtherGuid, terminalGuid}}},
      {"MS OS 2.0, DeviceInterfaceGUID", {.multiString = false}},
      {"MS OS 1.0", {.announcement = Announcement::MsOs10}},
      {"MS OS 1.0, DeviceInterfaceGUID", {.announcement = Announcement::MsOs10, .multiString = false}},
      {"MS OS 1.0 on a USB 2.00 device", {.bcdUsb = 0x0200, .announcement = Announcement::MsOs10}},
  };
  std::vector<int> devices;
  // All devices are on the bus before the first probe, so each answer has to come from the address
  // asked for and not from whichever terminal is found first.
  for (const Case& c : cases) devices.push_back(Plug(BuildTerminalDescriptors(c.options)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(Probe(devices[i]), ProbeAnswer::Terminal);
    ExpectLeftAlone(devices[i]);
  }
}

TEST_F(ProbeTest, DevicesWithoutTheGuidAreNotTheTerminal) {
  struct Case {
    const char* what;
    TerminalDescriptorOptions options;
    // The default does nothing, so a case without a change can leave it out; calling an empty
    // std::function would throw.
    std::function<void(DescriptorSet&)> change = [](DescriptorSet&) {};
  };
  // The last two cases spoil lengths only. Byte 8 is the low byte of the total length in the set's
  // header, so 0xFF claims more than is there; the BOS loses three bytes while its header still
  // counts them.
  const Case cases[] = {
      {"no Microsoft OS descriptors", {.announcement = Announcement::None}},
      {"another GUID, MS OS 2.0", {.guids = {kOtherGuid}}},
      {"another GUID, MS OS 1.0", {.announcement = Announcement::MsOs10, .guids = {kOtherGuid}}},
      {"MS OS 2.0 on a USB 2.00 device, which has no BOS to read", {.bcdUsb = 0x0200}},
      {"descriptor set whose total overruns it", {}, [](DescriptorSet& d) { d.msOs20Set[8] = 0xFF; }},
      {"BOS cut short of its total length", {}, [](DescriptorSet& d) { d.bos.resize(d.bos.size() - 3); }},
  };
  std::vector<int> devices;
  for (const Case& c : cases) {
    DescriptorSet descriptors = BuildTerminalDescriptors(c.options);
    c.change(descriptors);
    devices.push_back(Plug(descriptors));
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(Probe(devices[i]), ProbeAnswer::NotTerminal);
    ExpectLeftAlone(devices[i]);
  }
  // An address with no device gives the same answer as a foreign device, not an error of its own.
  EXPECT_EQ(ProbeDevice({1, 99}, kRequestTimeoutMs, Clock::now() + kAskingTime),
            ProbeAnswer::NotTerminal)
      << "no device at that address";
}

TEST_F(ProbeTest, DeviceThatNeverAnswersTheVendorRequestIsNotTheTerminal) {
  // It points to its MS OS 2.0 set but never sends it: the request is given
  // up on at its time-out, and the terminal's GUID is never seen.
  DescriptorSet silent = BuildTerminalDescriptors();
  // Only vendor requests go unanswered. The standard descriptors still arrive, so the probe gets
  // as far as asking for the set.
  silent.neverAnswers = usbbed::IsVendorRequest;
  const int device = Plug(silent);
  const auto start = Clock::now();
  EXPECT_EQ(Probe(device), ProbeAnswer::NotTerminal);
  const milliseconds took = Since(start);
  EXPECT_LT(took, kWholeRunCap + milliseconds(2000)) << "not hung";
  // One discard means one request timed out and was not tried again.
  EXPECT_EQ(bus.Counters(device).discards, 1);
  ExpectLeftAlone(device);
  RecordProperty("in_process_ms", static_cast<int>(took.count()));
}

TEST_F(ProbeTest, NoRequestIsSentOnceTheAskingTimeIsUp) {
  // Every request of this device stays unanswered. A deadline shorter than
  // one request's time-out cuts the first request short and sends no other;
  // a deadline already past sends nothing.
  DescriptorSet mute = BuildTerminalDescriptors({.announcement = Announcement::MsOs10});
  mute.neverAnswers = [](const usbbed::SetupPacket&) { return true; };
  // Two devices with the same descriptors keep the counters of the two deadlines apart.
  const int cut = Plug(mute);
  const int late = Plug(mute);
  // The request may take 60 s but the deadline is 100 ms away, so the shorter of the two has to
  // count. The single discard shows that the request was sent and then given up.
  EXPECT_EQ(ProbeDevice(NumberOf(cut), 60'000, Clock::now() + milliseconds(100)),
            ProbeAnswer::NotTerminal);
  EXPECT_EQ(bus.Counters(cut).controlRequests, 1);
  EXPECT_EQ(bus.Counters(cut).discards, 1);

  EXPECT_EQ(ProbeDevice(NumberOf(late), kRequestTimeoutMs, Clock::now() - milliseconds(1)),
            ProbeAnswer::NotTerminal);
  EXPECT_EQ(bus.Counters(late).controlRequests, 0);
}

TEST_F(ProbeTest, ProgramExitsWithTheAnswer) {
  const int terminal = Plug(BuildTerminalDescriptors());
  const int msOs10 = Plug(BuildTerminalDescriptors({.announcement = Announcement::MsOs10}));
  const int other = Plug(BuildTerminalDescriptors({.guids = {kOtherGuid}}));
  DescriptorSet silent = BuildTerminalDescriptors();
  silent.neverAnswers = usbbed::IsVendorRequest;
  const int quiet = Plug(silent);

  EXPECT_EQ(RunProgramOn(terminal), kExitTerminal);
  EXPECT_EQ(RunProgramOn(msOs10), kExitTerminal);
  EXPECT_EQ(RunProgramOn(other), kExitNotTerminal);
  EXPECT_EQ(RunProgram({"1", "99"}), kExitNotTerminal);

  const auto start = Clock::now();
  // The program is given no time limit here, so it has to keep to its own.
  EXPECT_EQ(RunProgramOn(quiet), kExitNotTerminal);
  const milliseconds took = Since(start);
  EXPECT_LT(took, kWholeRunCap + milliseconds(2000)) << "not hung";
  RecordProperty("program_ms", static_cast<int>(took.count()));

  // The counters add up over the runs, so one look at the end covers them all.
  for (int device : {terminal, msOs10, other, quiet}) ExpectLeftAlone(device);
}

TEST_F(ProbeTest, ProgramRefusesWrongArguments) {
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{}, {"1"}, {"1", "x"}, {"1", "7", "8"}, {"/sys/bus/usb", "1", "7"}}) {
    // No device is plugged in, yet the status is not kExitNotTerminal: the words are refused
    // before any device matters.
    EXPECT_EQ(RunProgram(words), kExitUsage);
  }
}

}  // namespace
}  // namespace dz::probe
