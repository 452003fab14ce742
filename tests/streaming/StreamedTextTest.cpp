// Component text written and read in pieces: a value produced while writing is quoted, coded and cut as a
// stored one whatever the pieces, and a value kept undecoded by the reader decodes to what the reader gives.
#include <gtest/gtest.h>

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
// edges, and one of some hundred kilobytes (several pieces of the writer's buffer).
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

QString Decoded(const TQuotedText& quoted, qsizetype* lastDone = nullptr) {
  QString out;
  quoted.Decode([&](QStringView piece, qsizetype done) {
    out += piece;
    if (lastDone) *lastDone = done;
    return true;
  });
  return out;
}

TEST_F(StreamedText, AKeptValueDecodesToWhatTheReaderGives) {
  TempFolder dir;
  for (const QString& value : Values()) {
    if (value.isEmpty()) continue;
    TStreamProbe p;
    p.SetName("P");
    p.caption = value;
    p.count = 9;
    const QString text = ComponentToString(&p);
    // From characters.
    TQuotedText quoted;
    std::unique_ptr<TComponent> read(StringToComponent(text, nullptr, "caption", &quoted));
    auto* probe = static_cast<TStreamProbe*>(read.get());
    EXPECT_EQ(QString(), probe->caption);
    EXPECT_EQ(9, probe->count);
    qsizetype done = 0;
    EXPECT_EQ(value, Decoded(quoted, &done));
    EXPECT_EQ(quoted.Size(), done);
    // From the bytes of a file.
    const QString file = dir.file("p.txt");
    SaveComponentToTextFile(&p, file);
    TQuotedText fromFile;
    read.reset(LoadComponentFromTextFile(file, &TStreamProbe::staticMetaObject, "Caption", &fromFile));
    EXPECT_EQ(value, Decoded(fromFile));
  }
}

// Hand-written: raw Windows-1252 bytes inside quoted runs, codes in both forms, joins across lines.
TEST_F(StreamedText, AKeptValueFromBytesDecodesTheCodePage) {
  TempFolder dir;
  dir.write("p.txt", "object TStreamProbe\r\n  Caption = 'Gr\xFC\x80''s'#13#$0A +\r\n    'x'#8364\r\n  Count = 2\r\nend\r\n");
  TQuotedText quoted;
  std::unique_ptr<TComponent> read(LoadComponentFromTextFile(dir.file("p.txt"), nullptr, "Caption", &quoted));
  EXPECT_EQ(QString::fromUtf8("Gr\u00fc\u20ac's\r\nx\u20ac"), Decoded(quoted));
  EXPECT_EQ(2, static_cast<TStreamProbe*>(read.get())->count);
  // Without the property the kept value is null; a value of another kind is refused as usual.
  dir.write("q.txt", "object TStreamProbe\r\n  Count = 2\r\nend\r\n");
  read.reset(LoadComponentFromTextFile(dir.file("q.txt"), nullptr, "Caption", &quoted));
  EXPECT_TRUE(quoted.IsNull());
  dir.write("r.txt", "object TStreamProbe\r\n  Caption = 5\r\nend\r\n");
  EXPECT_THROW(LoadComponentFromTextFile(dir.file("r.txt"), nullptr, "Caption", &quoted), EReadError);
}

TEST_F(StreamedText, AMalformedKeptValueFailsTheRead) {
  const char* const texts[] = {
      "object TStreamProbe\r\n  Caption = 'open\r\nend\r\n",
      "object TStreamProbe\r\n  Caption = 'a' +\r\n  Count = 1\r\nend\r\n",
      "object TStreamProbe\r\n  Caption = #\r\nend\r\n",
      "object TStreamProbe\r\n  Caption = #70000\r\nend\r\n",
  };
  for (const char* text : texts) {
    TQuotedText quoted;
    EXPECT_THROW(delete StringToComponent(QString::fromLatin1(text), nullptr, "Caption", &quoted), EReadError) << text;
  }
}

TEST_F(StreamedText, DecodingStopsWhenAsked) {
  TStreamProbe p;
  p.caption = QString(300000, 'z');
  TQuotedText quoted;
  std::unique_ptr<TComponent> read(StringToComponent(ComponentToString(&p), nullptr, "Caption", &quoted));
  int pieces = 0;
  quoted.Decode([&](QStringView, qsizetype) { return ++pieces < 2; });
  EXPECT_EQ(2, pieces);
}

}  // namespace
}  // namespace tyrne::test
