/*
 * Builds the component tree that each series test starts from, and passes a series through one of
 * its persistence forms. Ownership runs from the form down, so the fixture holds just the form by
 * smart pointer and the rest by plain pointers. Copy writes and reads back through the series' own
 * methods, so a test can compare source and target afterwards.
 */
#include "tests/graph_series/SeriesFixture.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>

#include "base/IniDocument.h"
#include "tests/common/TestSupport.h"

#include "graph/series/KvSeriesClasses.h"

namespace tyrne::test {

SeriesTest::SeriesTest() : form(std::make_unique<TComponent>()) {
  RegisterSeriesClasses();
  form->SetName(QStringLiteral("F1"));
  RegisterTopLevelComponent(form.get());
  undo = new TKvUndoStack(form.get());
  undo->SetName(QStringLiteral("U1"));
  undo->SetLimit(0);
  graph = new TStubGraph(form.get());
  graph->SetName(QStringLiteral("G1"));
  graph->undo = undo;
  xAxis = new TKvAxis(graph);
  xAxis->SetName(QStringLiteral("XA"));
  xAxis->SetParentControl(graph);
  yAxis = new TKvAxis(graph);
  yAxis->SetName(QStringLiteral("YA"));
  yAxis->SetPosition(TKvAxisPosition::Left);
  yAxis->SetParentControl(graph);
  graph->primaryX = xAxis;
  graph->primaryY = yAxis;
  vx = new TKvDoubleVector(graph);
  vx->SetName(QStringLiteral("VX"));
  vy = new TKvDoubleVector(graph);
  vy->SetName(QStringLiteral("VY"));
}

// The body runs before the members are destroyed, so the form is still alive while it is
// unregistered.
SeriesTest::~SeriesTest() {
  UnregisterTopLevelComponent(form.get());
}

void Copy(TKvCustomSeries& from, TKvCustomSeries& to, Form form) {
  switch (form) {
    case Form::Stream: {
      QByteArray bytes;
      QBuffer out(&bytes);
      out.open(QIODevice::WriteOnly);
      from.WriteTo(out);
      QBuffer in(&bytes);
      in.open(QIODevice::ReadOnly);
      to.ReadFrom(in);
      // Bytes left over would mean that reader and writer disagree about the layout.
      EXPECT_EQ(in.bytesAvailable(), 0);
      break;
    }
    case Form::Xml: {
      QDomDocument doc;
      QDomElement root = doc.createElement(QStringLiteral("Graph"));
      doc.appendChild(root);
      from.WriteTo(root);
      // Parsed again from text, so that values must survive as characters and not merely as nodes
      // in memory.
      QDomDocument back;
      ASSERT_TRUE(bool(back.setContent(doc.toString())));
      to.ReadFrom(back.documentElement().firstChildElement(from.ClassName()));
      break;
    }
    case Form::Ini: {
      TIniDocument ini;
      from.WriteTo(ini, QStringLiteral("Series"));
      TIniDocument back;
      back.FromText(ini.ToText());
      to.ReadFrom(back, QStringLiteral("Series"));
      break;
    }
    case Form::File: {
      TempFolder folder;
      from.WriteTo(folder.file(QStringLiteral("series.bin")));
      to.ReadFrom(folder.file(QStringLiteral("series.bin")));
      break;
    }
  }
}

}  // namespace tyrne::test
