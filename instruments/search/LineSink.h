#pragma once
// Where the search and validation routines write their log: lines are added, and the last one can be
// replaced (a progress line that shows the latest of a run of silent addresses).
#include <QString>
#include <QStringList>

namespace tyrne {

class ILineSink {
 public:
  virtual ~ILineSink() = default;
  virtual void AddLine(const QString& line) = 0;
  // Replaces the last line; adds it when there is none.
  virtual void ReplaceLastLine(const QString& line) = 0;
  // The last line; empty when there is none.
  virtual QString LastLine() const = 0;
};

// The lines kept in a list.
class TStringListSink : public ILineSink {
 public:
  void AddLine(const QString& line) override { Lines.append(line); }
  void ReplaceLastLine(const QString& line) override;
  QString LastLine() const override { return Lines.isEmpty() ? QString() : Lines.last(); }

  QStringList Lines;
};

}  // namespace tyrne
