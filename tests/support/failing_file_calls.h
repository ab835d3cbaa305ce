// The platform's file calls with some of them failing, for the tests of
// what writes a file whole or not at all (ReplacingFile and its users).
#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "table/file_calls.h"

namespace dz::test {

class FailingCalls final : public SystemFileCalls {
 public:
  enum class Step { Create, Write, Sync, Close, Rename };
  explicit FailingCalls(Step step) : steps_{step} {}
  FailingCalls(std::initializer_list<Step> steps) : steps_(steps) {}

  Handle CreateNew(const std::filesystem::path& file, const std::filesystem::path& like) override {
    return Fails(Step::Create) ? kNoHandle : SystemFileCalls::CreateNew(file, like);
  }
  Handle OpenInPlace(const std::filesystem::path& file) override {
    ++inPlaceOpens;
    return SystemFileCalls::OpenInPlace(file);
  }
  bool Write(Handle file, std::string_view bytes) override {
    if (!Fails(Step::Write)) return SystemFileCalls::Write(file, bytes);
    SystemFileCalls::Write(file, bytes.substr(0, bytes.size() / 2));  // a disk that ran full
    return false;
  }
  bool Sync(Handle file) override {
    ++syncs;
    return !Fails(Step::Sync) && SystemFileCalls::Sync(file);
  }
  bool Close(Handle file) override {
    const bool closed = SystemFileCalls::Close(file);
    return !Fails(Step::Close) && closed;
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    ++renames;
    return !Fails(Step::Rename) && SystemFileCalls::Rename(from, to);
  }

  int inPlaceOpens = 0;
  int syncs = 0;
  int renames = 0;

 private:
  bool Fails(Step step) const { return std::find(steps_.begin(), steps_.end(), step) != steps_.end(); }
  std::vector<Step> steps_;
};

}  // namespace dz::test
