// Component text written and read in pieces: a value produced while writing is quoted, coded and cut as a
// stored one whatever the pieces, and a value the reader
// hands out as it reads it is what it would have assigned, wherever the file's chunks end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "StreamingProbes.h"
#include "platform/ComponentStreaming.h"
#include "platform/Cp1252.h"
#include "tests/common/TestSupport.h"

namespace tyrne::test {
namespace {

class StreamedText : public ::testing::Test {
 protected:
  void SetUp() override { RegisterStreamProbes(); }
};

// Values around the 64-character cut and the leading line break, with quotes, codes and non-ASCII at the
// edges, and one of some hundred kilobytes (several pieces of the writer's buffer and of the reader's).
std::vector<QString> Values() {
  QString big;
  for (int i = 0; i < 30000; ++i) big += QString::number(i * 1.37, 'g', 15) + (i % 7 == 0 ? "'x'\r\n" : "/");
  return {"",
          "a",
          "'",
          "\r\n",
          QString(64, 'a'),
          QString(65, 'a'),
          QString(63, 'a') + "'",
          QString(63, 'a') + "\u00e9b",
          QString(64, 'a') + "\r\n",
          "\u00a4" + QString(70, '\'') + "#\u00a4%&%\u00a4#_003",
          big};
}

TEST_F(StreamedText, AValueWrittenInPiecesIsWrittenAsTheStoredValue) {
  for (const QString& value : Values()) {
    TStreamProbe stored;
    stored.SetName("P");
    stored.caption = value;
    stored.count = 4;
    const QString expected = ComponentToString(&stored);
    for (qsizetype pieceSize : {qsizetype(1), qsizetype(3), qsizetype(64), qsizetype(65), qsizetype(70000)}) {
      TStreamProbe streamed;
      streamed.SetName("P");
      streamed.caption = "never read";
      streamed.count = 4;
      TStringSink sink;
      WriteComponentText(&streamed, sink,
                         {{"Caption", value.isEmpty(), [&](ITextSink& out) {
                             for (qsizetype at = 0; at < value.size(); at += pieceSize)
                               out.Write(QStringView(value).mid(at, pieceSize));
                           }}});
      ASSERT_EQ(expected, sink.text) << "value of " << value.size() << " in pieces of " << pieceSize;
    }
  }
}

// Only the outermost object's property is replaced; a nested object of the same class keeps its own.
TEST_F(StreamedText, NestedObjectsKeepTheirValues) {
  TStreamProbe root;
  root.SetName("R");
  auto* child = new TStreamProbe(&root);
  child->SetName("C");
  child->caption = "child";
  TStringSink sink;
  WriteComponentText(&root, sink, {{"Caption", false, [](ITextSink& out) { out.Write(u"streamed"); }}});
  EXPECT_TRUE(sink.text.contains("  Caption = 'streamed'\r\n")) << sink.text.toStdString();
  EXPECT_TRUE(sink.text.contains("    Caption = 'child'\r\n")) << sink.text.toStdString();
  // An empty streamed value is left out like an empty property.
  TStringSink empty;
  WriteComponentText(&root, empty, {{"Caption", true, [](ITextSink&) { ADD_FAILURE(); }}});
  EXPECT_FALSE(empty.text.startsWith("object R: TStreamProbe\r\n  Caption")) << empty.text.toStdString();
}

// What a streamed read hands out: the value's pieces joined, how often a value began, its line, and the
// last progress given.
struct TCollected {
  QString value;
  int starts = 0, line = 0;
  double progress = -1;
  int refuseAfter = -1;  // pieces taken before the callback refuses
  int pieces = 0;
  TStreamedValue Streamed(const char* property) {
    return {property,
            [this](int at) {
              ++starts;
              line = at;
              value.clear();
            },
            [this](QStringView piece, double share) {
              value += piece;
              progress = share;
              return refuseAfter < 0 || ++pieces < refuseAfter;
            }};
  }
};

// The chunk sizes of a file read: every boundary falls somewhere into a short text at sizes 1 to 9, a text
// shorter than a chunk at the default.
const qsizetype kChunks[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 64, 4096, kFileChunkBytes};

TEST_F(StreamedText, AStreamedValueIsHandedOutAsTheReaderDecodesIt) {
  TempFolder dir;
  for (const QString& value : Values()) {
    if (value.isEmpty()) continue;
    TStreamProbe p;
    p.SetName("P");
    p.caption = value;
    p.count = 9;
    const QString text = ComponentToString(&p);
    // From characters.
    TCollected got;
    const TStreamedValue streamed = got.Streamed("caption");
    std::unique_ptr<TComponent> read(StringToComponent(text, nullptr, &streamed));
    auto* probe = static_cast<TStreamProbe*>(read.get());
    EXPECT_EQ(QString(), probe->caption);
    EXPECT_EQ(9, probe->count);
    EXPECT_EQ(value, got.value);
    EXPECT_EQ(1, got.starts);
    EXPECT_EQ(text.contains("Caption = \r\n") ? 3 : 2, got.line);  // a long value starts on a line of its own
    EXPECT_EQ(1.0, got.progress);
    // From the bytes of a file, in chunks.
    const QString file = dir.file("p.txt");
    SaveComponentToTextFile(&p, file);
    for (qsizetype chunk : {qsizetype(1), qsizetype(7), qsizetype(4096), kFileChunkBytes}) {
      TCollected fromFile;
      const TStreamedValue s2 = fromFile.Streamed("Caption");
      read.reset(LoadComponentFromTextFile(file, &TStreamProbe::staticMetaObject, &s2, chunk));
      EXPECT_EQ(value, fromFile.value) << chunk;
      EXPECT_EQ(9, static_cast<TStreamProbe*>(read.get())->count) << chunk;
    }
  }
}

// Hand-written: raw Windows-1252 bytes inside quoted runs, codes in both forms, joins across lines; read in
// chunks of every small size, so that a boundary falls inside each quote pair, code, line break and byte
// above 127.
TEST_F(StreamedText, AStreamedValueFromBytesDecodesTheCodePageWhereverChunksEnd) {
  TempFolder dir;
  dir.write("p.txt", "object TStreamProbe\r\n  Caption = 'Gr\xFC\x80''s'#13#$0A +\r\n    'x'#8364'''\x9C'\r\n  Count = 2\r\nend\r\n");
  for (qsizetype chunk : kChunks) {
    TCollected got;
    const TStreamedValue streamed = got.Streamed("Caption");
    std::unique_ptr<TComponent> read(LoadComponentFromTextFile(dir.file("p.txt"), nullptr, &streamed, chunk));
    EXPECT_EQ(QString::fromUtf8("Gr\u00fc\u20ac's\r\nx\u20ac'\u0153"), got.value) << chunk;
    EXPECT_EQ(2, static_cast<TStreamProbe*>(read.get())->count) << chunk;
    EXPECT_EQ(2, got.line);
  }
  // Without the property nothing is handed out; a value of another kind is refused as usual; a second
  // value of the property starts again.
  TCollected none;
  const TStreamedValue streamed = none.Streamed("Caption");
  dir.write("q.txt", "object TStreamProbe\r\n  Count = 2\r\nend\r\n");
  delete LoadComponentFromTextFile(dir.file("q.txt"), nullptr, &streamed);
  EXPECT_EQ(0, none.starts);
  dir.write("r.txt", "object TStreamProbe\r\n  Caption = 5\r\nend\r\n");
  EXPECT_THROW(LoadComponentFromTextFile(dir.file("r.txt"), nullptr, &streamed), EReadError);
  dir.write("s.txt", "object TStreamProbe\r\n  Caption = 'one'\r\n  Caption = 'two'\r\nend\r\n");
  delete LoadComponentFromTextFile(dir.file("s.txt"), nullptr, &streamed, 2);
  EXPECT_EQ(2, none.starts);
  EXPECT_EQ("two", none.value);
  EXPECT_EQ(3, none.line);
}

// A file read in chunks reads as its text read whole: the same component, or the same message (with its
// line), wherever the chunks end. Tokens of every kind straddle boundaries, one longer than a small chunk.
TEST_F(StreamedText, AFileReadInChunksReadsAsItsWholeText) {
  const QByteArray longName(300, 'L');
  const QByteArray texts[] = {
      "object TStreamProbe\r\n  Caption = 'a''b'#39'c' +\r\n    #$41'\xE9'\r\n  Active = True\r\n  Count = -12\r\n"
      "  Big = $7FFFFFFFFFFF\r\n  Ratio = 1.25E-3\r\n  Single = 2.5s\r\n  Mode = mdAuto\r\n"
      "  Options = [opRead, opLog]\r\nend\r\n",
      "object A: TStreamProbe\rCount = 3\robject B: TStreamProbe\n Caption = 'in'\n end\nend trailing ' text",
      "Object X: TStreamProbe [2]\r\n  Ratio = 12.5c\r\n  Caption = ''\r\nEND",
      "object " + longName + ": TStreamProbe\r\nend\r\n",
      "",
      "   \r\n  ",
      "object TStreamProbe\r\n  Caption = 'open\r\nend\r\n",
      "object TStreamProbe\r\n  Caption = 'a' +\r\n  Count = 1\r\nend\r\n",
      "object TStreamProbe\r\n  Caption = #\r\nend\r\n",
      "object TStreamProbe\r\n  Caption = #70000\r\nend\r\n",
      "object TStreamProbe\r\n  Caption = 'x''",
      "object TStreamProbe\r\n  Count = 99999999999\r\nend\r\n",
      "object TStreamProbe\r\n  Count = 1.5.5\r\nend\r\n",
      "object TStreamProbe\r\n  " + longName + " = 1\r\nend\r\n",
      "object TStreamProbe\r\n  Count = 1\r\n",
      QByteArray("object TStreamProbe\r\n  Caption = 'a'\0'b'\r\nend\r\n", 47),
      "object TStreamProbe\r\n  Ratio = -INF\r\n  Single = -inX\r\nend\r\n",
      "object TStreamProbe\r\n  Lines.Strings = ('x' 'y')\r\nend\r\n",
  };
  TempFolder dir;
  const auto outcome = [](const std::function<TComponent*()>& read) {
    try {
      std::unique_ptr<TComponent> c(read());
      return ComponentToString(c.get());
    } catch (const std::exception& e) {
      return QString("error: ") + e.what();
    }
  };
  for (const QByteArray& text : texts) {
    const QString whole = outcome([&] { return StringToComponent(DecodeCp1252(text)); });
    dir.write("t.txt", text);
    for (qsizetype chunk : kChunks)
      EXPECT_EQ(whole, outcome([&] { return LoadComponentFromTextFile(dir.file("t.txt"), nullptr, nullptr, chunk); }))
          << text.left(60).toStdString() << " in chunks of " << chunk;
  }
}

TEST_F(StreamedText, AMalformedStreamedValueFailsTheRead) {
  const char* const texts[] = {
      "object TStreamProbe\r\n  Caption = 'open\r\nend\r\n",
      "object TStreamProbe\r\n  Caption = 'a' +\r\n  Count = 1\r\nend\r\n",
      "object TStreamProbe\r\n  Caption = #\r\nend\r\n",
      "object TStreamProbe\r\n  Caption = #70000\r\nend\r\n",
  };
  for (const char* text : texts) {
    TCollected got;
    const TStreamedValue streamed = got.Streamed("Caption");
    EXPECT_THROW(delete StringToComponent(QString::fromLatin1(text), nullptr, &streamed), EReadError) << text;
  }
}

// A refused value is no longer handed out, but the rest of it is still checked and the text read on.
TEST_F(StreamedText, AValueRefusedIsStillChecked) {
  TStreamProbe p;
  p.caption = QString(300000, 'z');
  p.count = 4;
  TCollected got;
  got.refuseAfter = 2;
  const TStreamedValue streamed = got.Streamed("Caption");
  std::unique_ptr<TComponent> read(StringToComponent(ComponentToString(&p), nullptr, &streamed));
  EXPECT_EQ(2, got.pieces);
  EXPECT_EQ(4, static_cast<TStreamProbe*>(read.get())->count);
  TCollected broken;
  broken.refuseAfter = 1;
  const TStreamedValue s2 = broken.Streamed("Caption");
  QString text = ComponentToString(&p);
  text.replace(text.lastIndexOf("'zzz"), 4, "#zzz");
  EXPECT_THROW(delete StringToComponent(text, nullptr, &s2), EReadError);
}

}  // namespace
}  // namespace tyrne::test
