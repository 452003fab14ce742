/*
 * Turns an object's published properties into comparable text and drives settings through a table
 * of setter cases. CheckSetters takes a snapshot, sets each case by property name, checks value,
 * callback and undo entry, then undoes everything and compares with the snapshot.
 */
#include "tests/graph_styles/StyleProbe.h"

#include <gtest/gtest.h>

#include <QMetaProperty>

namespace tyrne::test {

QString ValueText(const QVariant& v) {
  return (v.metaType().flags() & QMetaType::IsEnumeration) ? QString::number(v.toInt()) : v.toString();
}

QStringList PublishedState(const QObject& o) {
  QStringList values;
  const QMetaObject* meta = o.metaObject();
  // Starting at QObject's own count leaves out objectName.
  for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
    values << ValueText(meta->property(i).read(&o));
  return values;
}

// The counter comes by reference because the callback raises it during the run.
void CheckSetters(TKvPersistent& settings, TKvUndoStack& undo, const int& changes,
                  std::initializer_list<TSetterCase> cases) {
  const QStringList before = PublishedState(settings);
  int entries = 0;
  for (const TSetterCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.property << " = " << ValueText(c.value).toStdString());
    const int changesBefore = changes;
    const int countBefore = undo.UndoCount();
    ASSERT_TRUE(settings.setProperty(c.property, c.value));
    EXPECT_EQ(ValueText(settings.property(c.property)), ValueText(c.stored));
    const bool expected = *c.comment != 0;
    EXPECT_EQ(changes - changesBefore, expected ? 1 : 0);
    ASSERT_EQ(undo.UndoCount() - countBefore, expected ? 1 : 0);
    if (expected) {
      EXPECT_EQ(undo.UndoList().value(0), QString::fromLatin1(c.comment));
      ++entries;
    }
  }
  // Undo takes an index, so three entries need Undo(2); with none there is nothing to call.
  if (entries > 0) undo.Undo(entries - 1);
  EXPECT_EQ(PublishedState(settings), before);
}

}  // namespace tyrne::test
