// The options window under test: real widgets offscreen, the in-process
// virtual terminal (or none), scripted prompts and a clock of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "sim/sim_usb_host.h"
#include "support/bytes.h"
#include "ui/scripted_prompts.h"
#include "windows/options_window.h"

namespace dz::test {

// The PC clock of the options window: what the test sets, no more.
inline SystemTime fakeNow{2026, 12, 4, 3, 16, 9, 30, 250};
inline int fakeNowReads = 0;
inline SystemTime FakeNow() {
  ++fakeNowReads;
  return fakeNow;
}

// The USB host of the windows, counting every search for the terminal: a
// search is the first step of every connection attempt, found or not.
class CountingHost final : public UsbHost {
 public:
  explicit CountingHost(SimUsbHost& host) : host_(host) {}
  int searches() const { return searches_; }

  std::optional<std::string> FirstInterfacePath(const Guid& interfaceClass) override {
    ++searches_;
    return host_.FirstInterfacePath(interfaceClass);
  }
  std::unique_ptr<UsbDeviceFile> OpenDeviceFile(const std::string& path) override {
    return host_.OpenDeviceFile(path);
  }
  std::unique_ptr<UsbInterface> InitializeInterface(UsbDeviceFile& file) override {
    return host_.InitializeInterface(file);
  }

 private:
  SimUsbHost& host_;
  std::atomic<int> searches_{0};
};

// A message box as the tests expect it.
struct Box {
  const char* text;
  const char* caption;
  MessageIcon icon;
  ui::PromptButtons buttons = ui::PromptButtons::Ok;
  bool noIsDefault = false;
};

inline constexpr Box kU1{"入力した上限値に誤りがあります\r\n小数点を含め5文字以内で入力してください",
                         "判定設定", MessageIcon::Information};
inline constexpr Box kL1{"入力した下限値に誤りがあります\r\n小数点を含め5文字以内で入力してください",
                         "判定設定", MessageIcon::Information};
inline constexpr Box kU2{"入力した上限値に誤りがあります", "判定設定", MessageIcon::Information};
inline constexpr Box kL2{"入力した下限値に誤りがあります", "判定設定", MessageIcon::Information};
inline constexpr Box kT1{"入力した時刻に誤りがあります", "時刻設定", MessageIcon::Information};
inline constexpr Box kN1{"入力した端末番号に誤りがあります", "端末番号設定", MessageIcon::Information};
inline constexpr Box kC1{"デバイスとの接続に失敗しました", "USB通信", MessageIcon::Error};
inline constexpr Box kC2{"デバイスとの通信に失敗しました", "USB通信", MessageIcon::Error};
// The data page's question before it erases the terminal's records.
inline constexpr Box kEraseQuestion{"端末の蓄積データを全て削除します。\r\nよろしいですか?", "端末データクリア",
                                    MessageIcon::Warning, ui::PromptButtons::YesNo, true};

// A frame with its check byte appended: "48 04 01 01" -> 48 04 01 01 4C.
inline std::string WithCheck(std::string_view hex) {
  std::vector<std::uint8_t> bytes = Hex(hex);
  std::uint8_t check = 0;
  for (std::uint8_t b : bytes) check ^= b;
  bytes.push_back(check);
  return ToHex(bytes);
}

inline void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

class OptionsTest : public ::testing::Test {
 protected:
  explicit OptionsTest(bool plugged = true) {
    fakeNow = {2026, 12, 4, 3, 16, 9, 30, 250};
    fakeNowReads = 0;
    host.UseVirtualClock();
    if (plugged) host.AddDevice(terminal);
    window = std::make_unique<OptionsWindow>(ui::WindowContext{counting, prompts}, nullptr, &FakeNow);
    window->show();
  }

  template <class T>
  T* Judge(int id) const { return window->judgementPage().form().ControlAs<T>(id); }
  template <class T>
  T* Clock(int id) const { return window->clockPage().form().ControlAs<T>(id); }
  template <class T>
  T* Data(int id) const { return window->dataPage().form().ControlAs<T>(id); }

  // Every frame the terminal received, as hexadecimal text.
  std::vector<std::string> Frames() const {
    std::vector<std::string> frames;
    for (const Bytes& frame : terminal->FrameLog()) frames.push_back(ToHex(frame));
    return frames;
  }

  // The boxes shown, each checked against what was expected, with the page
  // as its owner.
  void ExpectBoxes(const std::vector<Box>& expected, const QWidget* owner) const {
    const auto& shown = prompts.messages();
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].text, QString::fromUtf8(expected[i].text)) << i;
      EXPECT_EQ(shown[i].caption, QString::fromUtf8(expected[i].caption)) << i;
      EXPECT_EQ(shown[i].icon, expected[i].icon) << i;
      EXPECT_EQ(shown[i].buttons, expected[i].buttons) << i;
      EXPECT_EQ(shown[i].noIsDefault, expected[i].noIsDefault) << i;
      EXPECT_EQ(shown[i].owner, owner) << i;
    }
  }

  // Nothing was tried on the link: no search for the terminal, no file.
  void ExpectNoConnectionAttempt() const {
    EXPECT_EQ(counting.searches(), 0);
    EXPECT_TRUE(host.Events().empty());
    EXPECT_TRUE(terminal->FrameLog().empty());
  }

  // One connection, opened and closed again.
  void ExpectOneConnectionClosed() const {
    EXPECT_EQ(counting.searches(), 1);
    const auto events = host.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().rfind("open-file", 0), 0u) << events.front();
    EXPECT_EQ(events.back(), "close-file");
    EXPECT_EQ(host.OpenFiles(), 0);
  }

  SimUsbHost host;
  CountingHost counting{host};
  std::shared_ptr<VirtualTerminal> terminal = std::make_shared<VirtualTerminal>();
  ui::ScriptedPrompts prompts;
  std::unique_ptr<OptionsWindow> window;
};

}  // namespace dz::test
