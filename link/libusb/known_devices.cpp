/*
 * Keeps one answer for each combination of bus, ports, address and configuration.
 */
#include "link/libusb/known_devices.h"

#include <algorithm>

namespace dz {

KnownDevices::Key KnownDevices::KeyOf(const UsbDevicePath& place) {
  return {place.bus, place.ports, place.address, place.configuration};
}

const DeviceAnswer* KnownDevices::Find(const UsbDevicePath& place, const Guid& guid) const {
  const auto found = answers_.find(KeyOf(place));
  // An answer about another GUID counts as none; remembering the new one then replaces it.
  if (found == answers_.end() || found->second.guid != guid) return nullptr;
  return &found->second;
}

void KnownDevices::Remember(const UsbDevicePath& place, const DeviceAnswer& answer) {
  answers_.insert_or_assign(KeyOf(place), answer);
}

void KnownDevices::KeepOnly(std::span<const UsbDevicePath> present) {
  std::vector<Key> keys;
  keys.reserve(present.size());
  for (const UsbDevicePath& place : present) keys.push_back(KeyOf(place));
  // binary_search needs the keys sorted. An empty list of present devices clears the whole map.
  std::sort(keys.begin(), keys.end());
  std::erase_if(answers_, [&](const auto& entry) {
    return !std::binary_search(keys.begin(), keys.end(), entry.first);
  });
}

}  // namespace dz
