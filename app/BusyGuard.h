#pragma once
// The hourglass cursor and a status text for the length of a long operation, restored on every path.
#include <QString>

namespace tyrne {

class IHost;

class TBusyGuard {
 public:
  TBusyGuard(IHost& host, const QString& status);
  ~TBusyGuard();  // the cursor as before, status panel 0 cleared
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

 private:
  IHost& host_;
};

}  // namespace tyrne
