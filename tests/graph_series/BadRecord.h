#pragma once
// One spoilt record of a series in one form: an INI key, an attribute of the series' XML child element, or
// the byte or double of its stream at an offset from the end. Reading it must raise and leave the target
// series and the undo stack as they were.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <functional>

#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvUndoStack.h"
#include "graph/series/KvCustomSeries.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {

struct TBadRow {
  const char* name;
  Form form;
  const char* key;
  const char* value;
  int streamOffset;  // from the end: the byte or double spoilt
};

// Runs `read`, which expects its read to raise, and checks that the target and the undo stack are as they
// were before.
inline void ExpectLeftAsItWas(const TKvCustomSeries& target, const TKvUndoStack& undo, const std::function<void()>& read) {
  TIniDocument before;
  target.WriteTo(before, QStringLiteral("S"));
  const int records = undo.UndoCount();
  read();
  TIniDocument after;
  target.WriteTo(after, QStringLiteral("S"));
  EXPECT_EQ(after.ToText(), before.ToText());
  EXPECT_EQ(undo.UndoCount(), records);
}

// `spoil` writes the bad byte or double of a stream row at the place given.
inline void ExpectBadRecordRefused(const TKvCustomSeries& source, TKvCustomSeries& target, const TKvUndoStack& undo,
                                   const TBadRow& row, const QString& xmlChild,
                                   const std::function<void(const TBadRow& row, char* at)>& spoil) {
  ExpectLeftAsItWas(target, undo, [&] {
    if (row.form == Form::Ini) {
      TIniDocument ini;
      source.WriteTo(ini, QStringLiteral("S"));
      ini.WriteString(QStringLiteral("S"), QLatin1String(row.key), QLatin1String(row.value));
      EXPECT_THROW(target.ReadFrom(ini, QStringLiteral("S")), EConvertError);
    } else if (row.form == Form::Xml) {
      QDomDocument doc;
      QDomElement root = doc.createElement(QStringLiteral("Graph"));
      doc.appendChild(root);
      source.WriteTo(root);
      root.firstChildElement().firstChildElement(xmlChild).setAttribute(QLatin1String(row.key), QLatin1String(row.value));
      EXPECT_THROW(target.ReadFrom(root.firstChildElement()), EConvertError);
    } else {
      QByteArray bytes;
      QBuffer out(&bytes);
      out.open(QIODevice::WriteOnly);
      source.WriteTo(out);
      spoil(row, bytes.data() + bytes.size() - row.streamOffset);
      QBuffer in(&bytes);
      in.open(QIODevice::ReadOnly);
      EXPECT_THROW(target.ReadFrom(in), EKvError);
    }
  });
}

}  // namespace tyrne::test
