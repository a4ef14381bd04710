#include "platform/core/UpdaterUi.h"

#include <chrono>

int64_t TUpdaterUi::Milliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
