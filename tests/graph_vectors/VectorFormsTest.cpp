/*
 * Pins how a vector of doubles is written to and read back from its INI, XML, stream and file
 * forms. Golden tests fix the exact text and bytes, round trips read a written record into a fresh
 * vector, and bad records must throw and leave the target as it was. The fixture registers a form
 * because vectors and data sources are written as paths such as F1.V. A last test, which needs no
 * form, holds the fast list text to the text of single values.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <random>

#include "base/FormatSettings.h"
#include "base/IniDocument.h"
#include "base/NumberText.h"
#include "graph/foundations/KvDoubleVector.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvIO.h"
#include "graph/foundations/KvStringFunctions.h"
#include "graph/foundations/KvValuesLine.h"
#include "tests/common/CanonicalXml.h"
#include "tests/common/TestSupport.h"
#include "tests/common/NotANumber.h"

namespace tyrne::test {
namespace {

// A vector F1.V on a registered form.
class VectorForms : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.SetName("F1");
    RegisterTopLevelComponent(&form_);
    // The form is passed as the owner, which puts F1 before the vector's own name in the written
    // path.
    v_ = new TKvDoubleVector(&form_);
    v_->SetName("V");
  }
  // Values go in before outliers, and outliers are added in the order given, so {2, 0} is expected
  // back as 2 0 and not sorted.
  void Fill(std::initializer_list<double> values, std::initializer_list<int> outliers = {}) {
    for (double x : values) v_->Add(x);
    for (int o : outliers) v_->AddOutlier(o);
  }
  QByteArray StreamBytes(const TKvDoubleVector& v) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    v.WriteTo(b);
    return bytes;
  }
  void ReadStream(TKvDoubleVector& v, const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    v.ReadFrom(b);
  }
  TComponent form_;
  TKvDoubleVector* v_ = nullptr;
};

// Same values bit for bit (NaN included), same outliers. Text forms keep 15 significant digits: with
// `asText` the expected values are those of their 15-digit texts.
void ExpectSameData(const TKvCustomDoubleVector& a, const TKvCustomDoubleVector& b, bool asText = false) {
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    // Only b goes through text, so the vector that was read back must come first: 0.1 + 0.2 in the
    // source has the text 0.3 and is compared as 0.3.
    const double x = a.Value(i), y = asText ? InvariantStrToFloat(FloatToInvariantStr(b.Value(i))) : b.Value(i);
    // Comparing bytes tells -0.0 from 0.0, which == would treat as equal; two NaNs pass whatever
    // their bits.
    EXPECT_TRUE(std::memcmp(&x, &y, 8) == 0 || (std::isnan(x) && std::isnan(y))) << i << ": " << x << " " << y;
  }
  EXPECT_EQ(a.Outliers(), b.Outliers());
}

TEST_F(VectorForms, IniGolden) {
  // 1.2345678901234568e17 has more than 15 digits and is expected shortened, while 1e-6 and 0.0001
  // fall on either side of the change to exponent form.
  Fill({1.5, -2, kNaN, 1e-6, 1.2345678901234568e17, 0.0001, double(INFINITY), -double(INFINITY)}, {2, 0});
  TIniDocument ini;
  v_->WriteTo(ini, "Series1.X");
  EXPECT_EQ(ini.ReadSectionValues("Series1.X"),
            QStringList({"Name=F1.V", "Increment=128", "Capacity=128", "FromDatabase=0",
                         "Values=1.5 -2 NAN 1E-6 1.23456789012346E17 0.0001 INF -INF", "Outliers=2 0"}));
  TKvDoubleVector empty;
  empty.WriteTo(ini, "E");
  EXPECT_EQ(ini.ReadString("E", "Values"), "None");
  EXPECT_EQ(ini.ReadString("E", "Outliers"), "None");
  EXPECT_EQ(ini.ReadString("E", "Name"), "");
}

TEST_F(VectorForms, XmlGolden) {
  Fill({1.5, kNaN}, {1});
  QDomDocument doc;
  QDomElement root = doc.createElement("Graph");
  doc.appendChild(root);
  v_->WriteTo(root);
  EXPECT_EQ(CanonicalXml(root.firstChild()),
            "<TKvDoubleVector Capacity=\"128\" Increment=\"128\" Name=\"F1.V\">"
            "<Values Count=\"2\"><Item>1.5</Item><Item>NAN</Item></Values>"
            "<Outliers Count=\"1\"><Item>1</Item></Outliers></TKvDoubleVector>");
}

TEST_F(VectorForms, StreamGolden) {
  TKvDoubleVector unnamed;
  unnamed.Add(1.5);
  EXPECT_EQ(StreamBytes(unnamed).toHex(' '),
            "00 00 00 00 80 00 00 00 80 00 00 00 00 01 00 00 00 00 00 00 00 00 00 f8 3f 00 00");
  Fill({-2}, {0});
  EXPECT_EQ(StreamBytes(*v_).toHex(' '),
            "04 00 00 00 46 31 2e 56 80 00 00 00 80 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 c0 "
            "01 01 00 00 00 00 00 00 00 00");
}

TEST_F(VectorForms, RoundTripsInEveryFormUnderBothSeparators) {
  for (QChar sep : {QChar('.'), QChar(',')}) {
    TScopedFormatSettings fs(sep);
    SCOPED_TRACE(std::string("separator ") + char(sep.unicode()));
    TKvDoubleVector source;
    for (double x : {0.1 + 0.2, -1e-300, 5e-324, 1.5e308, kNaN, double(INFINITY), 123456.789, -0.0})
      source.Add(x);
    source.AddOutlier(4);
    source.AddOutlier(20);  // beyond the values: it marks a value added later, and must read back too
    // The capacity of 1000 has to come from the record, because growing from 128 by steps of 256
    // gives 896 and then 1152.
    source.SetIncrement(256);
    source.SetCapacity(1000);

    TIniDocument ini;
    source.WriteTo(ini, "S");
    EXPECT_FALSE(ini.ReadString("S", "Values").contains(','));
    TKvDoubleVector fromIni;
    fromIni.ReadFrom(ini, "S");
    ExpectSameData(fromIni, source, true);
    EXPECT_EQ(fromIni.Increment(), 256);
    EXPECT_EQ(fromIni.Capacity(), 1000);

    QDomDocument doc;
    QDomElement root = doc.createElement("R");
    doc.appendChild(root);
    source.WriteTo(root);
    TKvDoubleVector fromXml;
    fromXml.ReadFrom(root.firstChildElement());
    ExpectSameData(fromXml, source, true);
    EXPECT_EQ(fromXml.Capacity(), 1000);

    TKvDoubleVector fromStream;
    ReadStream(fromStream, StreamBytes(source));
    // The binary form is compared without asText: each bit has to survive, including those of 0.1
    // + 0.2 that the text forms round away.
    ExpectSameData(fromStream, source);

    TempFolder folder;
    source.WriteTo(folder.file("v.bin"));
    TKvDoubleVector fromFile;
    fromFile.ReadFrom(folder.file("v.bin"));
    ExpectSameData(fromFile, source);
  }
}

TEST_F(VectorForms, IniReadsHandWrittenValues) {
  TScopedFormatSettings fs(',');
  TIniDocument ini;
  // With a comma as separator both 1,5 and 2.5 are read as decimals, so the comma does not split
  // the list, and the double space adds no empty entry: six values result.
  ini.FromText("[S]\nValues=1,5  2.5 INF -INF nan +3\nOutliers=None\n");
  v_->ReadFrom(ini, "S");
  ASSERT_EQ(v_->Count(), 6);
  EXPECT_EQ(v_->Value(0), 1.5);
  EXPECT_EQ(v_->Value(1), 2.5);
  EXPECT_EQ(v_->Value(2), INFINITY);  // mended: infinities read back
  EXPECT_EQ(v_->Value(3), -INFINITY);
  EXPECT_TRUE(std::isnan(v_->Value(4)));
  EXPECT_EQ(v_->Value(5), 3);
  ini.FromText("[S]\nValues=None\n");
  v_->ReadFrom(ini, "S");
  EXPECT_EQ(v_->Count(), 0);
}

TEST_F(VectorForms, MalformedRecordsFailAndLeaveTheVectorUnchanged) {
  Fill({1, 2, 3}, {1});
  TKvDoubleVector reference;
  for (double x : {1.0, 2.0, 3.0}) reference.Add(x);
  reference.AddOutlier(1);

  struct TIniCase {
    const char* text;
    const char* message;
  };
  // The vector being read into holds three values, so the 2 in the outlier message counts the
  // values of the record, not those of the vector.
  const TIniCase iniCases[] = {
      {"[S]\nValues=1.5 abc\n", "Error during floating point number extraction: 'abc'"},
      {"[S]\nValues=1 2\nOutliers=-1\n", "INI: outlier index -1 is out of range (2 values)"},
      {"[S]\nValues=1\nOutliers=x\n", "Error during integer extraction: 'x'"},
      {"[S]\nIncrement=lots\n", "'lots' is not a valid integer value"},
  };
  for (const TIniCase& c : iniCases) {
    TIniDocument ini;
    ini.FromText(c.text);
    try {
      v_->ReadFrom(ini, "S");
      ADD_FAILURE() << c.text;
    } catch (const EKvError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    ExpectSameData(*v_, reference);
  }

  const char* xmlCases[] = {
      "<TKvDoubleVector><Values><Item>1</Item><Item>x</Item></Values></TKvDoubleVector>",
      "<TKvDoubleVector Capacity=\"big\"/>",
  };
  for (const char* x : xmlCases) {
    QDomDocument doc;
    // The text has to parse as XML, so that an exception below can only come from reading the
    // vector.
    ASSERT_TRUE(bool(doc.setContent(QString(x))));
    EXPECT_THROW(v_->ReadFrom(doc.documentElement()), EKvError) << x;
    ExpectSameData(*v_, reference);
  }

  // Every cut of a good record fails.
  TKvDoubleVector source;
  for (double x : {4.0, 5.0}) source.Add(x);
  source.AddOutlier(0);
  const QByteArray good = StreamBytes(source);
  for (qsizetype n = 0; n < good.size(); ++n) {
    EXPECT_THROW(ReadStream(*v_, good.left(n)), EStreamError) << n;
    ExpectSameData(*v_, reference);
  }
  // Counts beyond the bytes that remain fail before anything is reserved; a negative outlier index fails.
  QByteArray huge = good;
  // In a record without a name the value count starts at byte 13, low byte first; these four bytes
  // make it 0x7fffffff, the largest int.
  huge[13] = char(0xff), huge[14] = char(0xff), huge[15] = char(0xff), huge[16] = char(0x7f);
  EXPECT_THROW(ReadStream(*v_, huge), EStreamError);
  QByteArray badOutlier = good;
  // The record ends in the four bytes of the only outlier index and one further byte, so this sets
  // the index to -1. The length stays right, which is why a range error is expected here and no
  // stream error.
  for (qsizetype i = good.size() - 5; i < good.size() - 1; ++i) badOutlier[i] = char(0xff);
  EXPECT_THROW(ReadStream(*v_, badOutlier), ERangeError);
  ExpectSameData(*v_, reference);
}

TEST_F(VectorForms, DatabaseBindingIsKeptButInert) {
  auto* source = new TComponent(&form_);
  source->SetName("DS");
  TIniDocument ini;
  ini.FromText("[S]\nFromDatabase=1\nDataSource=F1.DS\nDataField=Temperature\nOutliers=None\n");
  // Filled before the read so that the count of 0 below shows the old values dropped: the bound
  // record has no Values line, and writing it leaves that line out too.
  Fill({1, 2});
  v_->ReadFrom(ini, "S");
  EXPECT_TRUE(v_->DBData());
  EXPECT_EQ(v_->DataSource(), source);
  EXPECT_EQ(v_->DataField(), "Temperature");
  EXPECT_EQ(v_->Count(), 0);
  TIniDocument out;
  v_->WriteTo(out, "S");
  EXPECT_EQ(out.ReadSectionValues("S"), QStringList({"Name=F1.V", "Increment=128", "Capacity=128", "FromDatabase=1",
                                                     "DataSource=F1.DS", "DataField=Temperature", "Outliers=None"}));
  TKvDoubleVector copy;
  ReadStream(copy, StreamBytes(*v_));
  EXPECT_TRUE(copy.DBData());
  EXPECT_EQ(copy.DataSource(), source);
  // No dataset layer: the reload unbinds; freeing the source unbinds as well.
  delete source;
  // The vector must not keep a pointer to the deleted component, so the flag and the pointer are
  // both checked.
  EXPECT_FALSE(v_->DBData());
  EXPECT_EQ(v_->DataSource(), nullptr);
  copy.UpdateDB();
  EXPECT_FALSE(copy.DBData());
}

// The fast list text is the shared invariant float text, value for value.
TEST(ValuesLine, FloatTextsMatchTheGeneralFloatText) {
  // The fixed values include neighbours on both sides of 1e-5 and 1e15 and both ends of the double
  // range, where digits and exponent are easiest to get wrong.
  std::vector<double> values = {1e-5, 9.99999999999999e-6, 1e15, 999999999999999.0, 1e14, 0.1 + 0.2, 5e-324,
                                -2.5e-7, 123.456, 1e100, -1e-100, 0.5, 100, 1.7976931348623157e308};
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 2000; ++i) values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
  const QStringList texts = FloatListText(values).split(' ');
  ASSERT_EQ(texts.size(), qsizetype(values.size()));
  for (size_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(texts[qsizetype(i)], FloatToInvariantStr(values[i])) << values[i];
}

}  // namespace
}  // namespace tyrne::test
