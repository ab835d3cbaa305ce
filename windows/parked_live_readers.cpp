#include "windows/parked_live_readers.h"

#include <QCoreApplication>

namespace dz {

LiveReaderPark& ParkedLiveReaders() {
  static LiveReaderPark park;
  // Post routines run while the application object is destroyed.
  static const bool joinedAtExit = [] {
    qAddPostRoutine([] { park.JoinAll(); });
    return true;
  }();
  static_cast<void>(joinedAtExit);
  return park;
}

}  // namespace dz
