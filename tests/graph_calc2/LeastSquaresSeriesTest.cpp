// The polynomial and basis-function series on a stand-in graph: the order rules, failures and their
// report, the coefficient access, the formula texts, the variables and the persistence forms.
#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QtEndian>

#include "base/IniDocument.h"
#include "graph/foundations/KvErrors.h"
#include "graph/foundations/KvVariableRegistry.h"
#include "graph/series/KvPolynomial.h"
#include "graph/series/KvSeriesClasses.h"
#include "tests/graph_series/SeriesFixture.h"

namespace tyrne::test {
namespace {

class LeastSquaresSeries : public SeriesTest {
 protected:
  // The series is attached before the fixture's vectors are filled. Its name P1 is part of the
  // path under which the variables test looks up the coefficients.
  template <class T>
  T* Fit(std::initializer_list<double> x, std::initializer_list<double> y) {
    auto* s = Make<T>(QStringLiteral("P1"));
    Attach(*s);
    Fill(vx, x);
    Fill(vy, y);
    return s;
  }
};

TEST_F(LeastSquaresSeries, APolynomialFitsAndDrawsItsCurve) {
  auto* p = Fit<TKvPolynomial>({-1, 0, 1, 2}, {2, 1, 6, 17});  // y = 1 + 2x + 3x^2
  // The least number of points is order + 1 and is known before any calculation.
  EXPECT_EQ(p->MinCount(), 3);
  p->Calculate();
  EXPECT_NEAR(p->GetCoeff(0), 1, 1e-12);
  EXPECT_NEAR(p->GetCoeff(1), 2, 1e-12);
  EXPECT_NEAR(p->GetCoeff(2), 3, 1e-12);
  // X = 3 lies outside the data, so this evaluates the fitted polynomial: 1 + 6 + 27 = 34.
  EXPECT_NEAR(p->GetY(3), 34, 1e-10);
  EXPECT_NEAR(p->SumOfResiduals(), 0, 1e-18);
  EXPECT_FALSE(p->CalculationFailed());
}

TEST_F(LeastSquaresSeries, TheOrderRules) {
  auto* p = Fit<TKvPolynomial>({0, 1, 2, 3}, {0, 1, 4, 9});
  // Before a run the calculation does not know its owner.
  p->SetOrder(1);
  EXPECT_EQ(p->Order(), 1);
  EXPECT_EQ(p->MinCount(), 2);
  p->Calculate();
  // After a run a polynomial no longer goes below order 2. Going up to 5 first shows that the
  // request for 1 is raised to 2 and not just ignored, which would leave 5.
  p->SetOrder(5);
  p->SetOrder(1);
  EXPECT_EQ(p->Order(), 2);
  EXPECT_EQ(p->MinCount(), 3);
  auto* g = Make<TKvGeneralLinearLeastSquares>(QStringLiteral("G2"));
  // The general series has a lower limit of 0, where one coefficient and so one point is enough.
  g->SetOrder(-4);
  EXPECT_EQ(g->Order(), 0);
  EXPECT_EQ(g->MinCount(), 1);
}

TEST_F(LeastSquaresSeries, TheOrderSetterRecordsUndo) {
  auto* p = Fit<TKvPolynomial>({0, 1, 2, 3}, {0, 1, 4, 9});
  // The count is taken after the set-up, so the difference belongs to SetOrder alone. Undoing that
  // single record brings back the default order 2.
  const int records = undo->UndoCount();
  p->SetOrder(3);
  EXPECT_EQ(undo->UndoCount(), records + 1);
  undo->Undo();
  EXPECT_EQ(p->Order(), 2);
}

TEST_F(LeastSquaresSeries, WithoutBasisFunctionTheFirstRunFails) {
  auto* g = Fit<TKvGeneralLinearLeastSquares>({0, 1, 2, 3}, {0, 1, 4, 9});
  QString reported;
  // Calculate does not let the error out; it arrives through this handler and leaves the failed
  // flag set.
  g->OnCalculationError = [&](QObject*, const std::exception& e) { reported = QString::fromStdString(e.what()); };
  g->Calculate();
  EXPECT_EQ(reported, QStringLiteral("No BasisFunction defined"));
  EXPECT_TRUE(g->CalculationFailed());
}

TEST_F(LeastSquaresSeries, ABasisFunctionThatRaisesIsReportedLikeAnyFailure) {
  auto* g = Fit<TKvGeneralLinearLeastSquares>({0, 1, 2, 3}, {0, 1, 4, 9});
  g->SetBasisFunction([](QObject*, const TKvGeneralLinearFittingArgs& e) -> double {
    // An int is not a std::exception, yet the handler takes one, so the series has to turn
    // whatever is thrown into an exception it can report, and do so once.
    if (e.Index == 1) throw 42;
    return 1;
  });
  int reports = 0;
  g->OnCalculationError = [&](QObject*, const std::exception&) { ++reports; };
  EXPECT_NO_THROW(g->Calculate());
  EXPECT_EQ(reports, 1);
}

TEST_F(LeastSquaresSeries, TheBasisEventSeesTheSeriesWhenTheCurveIsEvaluated) {
  auto* g = Fit<TKvGeneralLinearLeastSquares>({0, 1, 2, 3}, {1, 3, 5, 7});
  QObject* seen = nullptr;
  g->SetOrder(1);
  g->SetBasisFunction([&](QObject* sender, const TKvGeneralLinearFittingArgs& e) {
    // The sender may be null in some calls, so just a real one is kept. The data follow y = 1 +
    // 2x, which makes the value at 10 equal to 21.
    if (sender) seen = sender;
    return e.Index == 0 ? 1.0 : e.X;
  });
  g->Calculate();
  EXPECT_NEAR(g->GetY(10), 21, 1e-10);
  EXPECT_EQ(seen, g);
}

TEST_F(LeastSquaresSeries, CoefficientIndexOutsideTheOrderIsARangeError) {
  auto* p = Fit<TKvPolynomial>({0, 1, 2}, {0, 1, 4});
  // Order 2 has the indices 0 to 2, so 3 is the first one past the end; the deviations have the
  // same bounds.
  EXPECT_THROW(p->GetCoeff(3), ERangeError);
  EXPECT_THROW(p->GetDeltaCoeff(3), ERangeError);
  EXPECT_THROW(p->GetCoeff(-1), ERangeError);
  EXPECT_EQ(p->GetCoeff(2), 1.0);
}

struct TPolynomialRow {
  int order;
  const char* formula;
};

class PolynomialFormula : public LeastSquaresSeries, public ::testing::WithParamInterface<TPolynomialRow> {};

TEST_P(PolynomialFormula, ListsThePowers) {
  // Neither data nor a calculation is needed, since the text depends on the order alone.
  auto* p = Make<TKvPolynomial>();
  p->SetOrder(GetParam().order);
  EXPECT_EQ(p->GetFormula(), QLatin1String(GetParam().formula));
}

// Up to order 5 each term is written out. From order 6 on the text stops after the fourth power
// and jumps to the last term, whose letter follows the order: g for 6, h for 7. The \+ marks
// enclose the exponents.
INSTANTIATE_TEST_SUITE_P(
    Orders, PolynomialFormula,
    ::testing::Values(TPolynomialRow{2, "Y=a+bX+cX\\+2\\+"}, TPolynomialRow{3, "Y=a+bX+cX\\+2\\++dX\\+3\\+"},
                      TPolynomialRow{5, "Y=a+bX+cX\\+2\\++dX\\+3\\++eX\\+4\\++fX\\+5\\+"},
                      TPolynomialRow{6, "Y=a+bX+cX\\+2\\++dX\\+3\\++eX\\+4\\++...+gX\\+6\\+"},
                      TPolynomialRow{7, "Y=a+bX+cX\\+2\\++dX\\+3\\++eX\\+4\\++...+hX\\+7\\+"}));

TEST_F(LeastSquaresSeries, TheGeneralFormulaIsASum) {
  auto* g = Make<TKvGeneralLinearLeastSquares>();
  EXPECT_EQ(g->GetFormula(), QString::fromUtf8("Y=\u03A3\\-i\\-a\\-i\\-Xf\\-i\\-(X)"));
}

TEST_F(LeastSquaresSeries, TheCoefficientArraysAreVariables) {
  auto* p = Fit<TKvPolynomial>({-1, 0, 1, 2}, {2, 1, 6, 17});
  p->Calculate();
  const TKvDoubleArrayRec* c = FindDoubleArray(GlobalDoubleArrays(), QStringLiteral("F1.G1.P1.Coefficients"));
  const TKvDoubleArrayRec* d = FindDoubleArray(GlobalDoubleArrays(), QStringLiteral("F1.G1.P1.DEltaCoefficients"));
  // Both records are dereferenced below, so a failed lookup has to end the test here.
  ASSERT_TRUE(c && d);
  // The getters count from 0 like GetCoeff, so index 2 is the factor of x^2.
  EXPECT_NEAR(c->AGetter(2), 3, 1e-12);
  EXPECT_EQ(d->AGetter(1), p->GetDeltaCoeff(1));
  EXPECT_TRUE(FindDoubleVariable(GlobalDoubleVariables(), QStringLiteral("F1.G1.P1.QRel")));
}

// ---- forms

class LeastSquaresRoundTrip : public LeastSquaresSeries, public ::testing::WithParamInterface<Form> {};

TEST_P(LeastSquaresRoundTrip, TheOrderSurvives) {
  auto* p = Make<TKvPolynomial>(QStringLiteral("P1"));
  // Order 5 differs from the default 2 that the target starts with, so it can only have come from
  // the copy. MinCount is checked too because it has to follow the order that was read.
  p->SetOrder(5);
  auto* back = Make<TKvPolynomial>(QStringLiteral("P2"));
  Copy(*p, *back, GetParam());
  EXPECT_EQ(back->Order(), 5);
  EXPECT_EQ(back->MinCount(), 6);
}

INSTANTIATE_TEST_SUITE_P(Forms, LeastSquaresRoundTrip, ::testing::Values(Form::Stream, Form::Xml, Form::Ini, Form::File));

TEST_F(LeastSquaresSeries, TheFormsNameTheirElementAndKey) {
  auto* p = Make<TKvPolynomial>(QStringLiteral("P1"));
  auto* g = Make<TKvGeneralLinearLeastSquares>(QStringLiteral("P2"));
  p->SetOrder(4);
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Graph"));
  doc.appendChild(root);
  p->WriteTo(root);
  g->WriteTo(root);
  // The series element bears the class name and the element inside it the same name without TKv. A
  // missing element would give a null QDomElement and an empty attribute, which fails the
  // comparison without a crash.
  EXPECT_EQ(root.firstChildElement(QStringLiteral("TKvPolynomial"))
                .firstChildElement(QStringLiteral("Polynomial"))
                .attribute(QStringLiteral("Order")),
            QStringLiteral("4"));
  EXPECT_EQ(root.firstChildElement(QStringLiteral("TKvGeneralLinearLeastSquares"))
                .firstChildElement(QStringLiteral("GeneralLinearLeastSquares"))
                .attribute(QStringLiteral("Order")),
            QStringLiteral("2"));
  TIniDocument ini;
  p->WriteTo(ini, QStringLiteral("S"));
  // Order is the last key of the section, after ClipYValues, with CRLF line ends.
  EXPECT_TRUE(ini.ToText().endsWith(QStringLiteral("ClipYValues=1\r\nOrder=4\r\n\r\n"))) << ini.ToText().toStdString();
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  p->WriteTo(out);
  // The record ends with the order as four little-endian bytes and one further zero byte. The
  // length 5 is passed because the literal contains zeros, at which a plain C string would end.
  EXPECT_EQ(bytes.right(5), QByteArray("\x04\x00\x00\x00\x00", 5));
}

// Stream rows use the number in order; the XML and INI rows use text, which can also hold
// something that is not a number.
struct TBadOrderRow {
  const char* name;
  Form form;
  qint32 order;
  const char* text;
};

class LeastSquaresBadOrder : public LeastSquaresSeries, public ::testing::WithParamInterface<TBadOrderRow> {};

TEST_P(LeastSquaresBadOrder, IsRefusedAndNothingChanges) {
  const TBadOrderRow& row = GetParam();
  auto* p = Make<TKvPolynomial>(QStringLiteral("P1"));
  // The caption marks the source: if it turned up in the target, the reader would have applied
  // part of a record it then refused.
  p->SetCaption(QStringLiteral("source"));
  auto* target = Make<TKvPolynomial>(QStringLiteral("P2"));
  const int records = undo->UndoCount();
  if (row.form == Form::Stream) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    p->WriteTo(out);
    // The order starts five bytes before the end of the record, so this replaces it and leaves the
    // rest of the record intact.
    qToLittleEndian(row.order, bytes.data() + bytes.size() - 5);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    EXPECT_THROW(target->ReadFrom(in), EKvError);
  } else if (row.form == Form::Xml) {
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Graph"));
    doc.appendChild(root);
    p->WriteTo(root);
    root.firstChildElement().firstChildElement(QStringLiteral("Polynomial")).setAttribute(QStringLiteral("Order"), QLatin1String(row.text));
    EXPECT_THROW(target->ReadFrom(root.firstChildElement()), EConvertError);
  } else {
    TIniDocument ini;
    p->WriteTo(ini, QStringLiteral("S"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("Order"), QLatin1String(row.text));
    EXPECT_THROW(target->ReadFrom(ini, QStringLiteral("S")), EConvertError);
  }
  // The default order, the unchanged caption and the same undo count together show that a refused
  // read leaves no trace.
  EXPECT_EQ(target->Order(), 2);
  EXPECT_NE(target->Caption(), QStringLiteral("source"));
  EXPECT_EQ(undo->UndoCount(), records);
}

// Readers refuse a bad order, whereas the setter raises a negative one to its minimum. The text
// 2000000000 still fits a 32-bit integer, so that row tests the upper limit and not the number
// parsing.
INSTANTIATE_TEST_SUITE_P(Rows, LeastSquaresBadOrder,
                         ::testing::Values(TBadOrderRow{"StreamNegative", Form::Stream, -1, ""},
                                           TBadOrderRow{"StreamHuge", Form::Stream, 1001, ""},
                                           TBadOrderRow{"XmlHuge", Form::Xml, 0, "2000000000"},
                                           TBadOrderRow{"XmlText", Form::Xml, 0, "two"},
                                           TBadOrderRow{"IniNegative", Form::Ini, 0, "-3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeastSquaresSeries, TheReadersCreateBothClassesByName) {
  // These are the names the XML form uses for the series elements, so each must lead back to its
  // own class.
  for (const char* name : {"TKvPolynomial", "TKvGeneralLinearLeastSquares"}) {
    TKvCustomSeries* s = CreateSeries(QLatin1String(name), graph);
    EXPECT_EQ(s->ClassName(), QLatin1String(name));
  }
}

}  // namespace
}  // namespace tyrne::test
