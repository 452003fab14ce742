// Arbitrary bytes as a component text file: the reader either raises EReadError or gives a component
// whose text reads back, and whose text is stable from the second round trip on (floats settle on
// their 16-digit form after the first).
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <cstdlib>
#include <memory>

#include "platform/ClassRegistry.h"
#include "platform/Component.h"
#include "platform/ComponentStreaming.h"
#include "platform/TextFile.h"

namespace tyrne::fuzz {

class TFuzzItem : public TComponent {
  Q_OBJECT
  Q_CLASSINFO("default.Mode", "fmOne")
  Q_CLASSINFO("default.Level", "3")
  Q_PROPERTY(QString Caption MEMBER caption)
  Q_PROPERTY(QString Data MEMBER data)
  Q_PROPERTY(bool Active MEMBER active)
  Q_PROPERTY(int Level MEMBER level)
  Q_PROPERTY(qint64 Big MEMBER big)
  Q_PROPERTY(double Ratio MEMBER ratio)
  Q_PROPERTY(float Single MEMBER single)
  Q_PROPERTY(TMode Mode MEMBER mode)
  Q_PROPERTY(TFlags Flags READ Flags WRITE SetFlags)

 public:
  enum TMode { fmOne, fmTwo, fmThree };
  Q_ENUM(TMode)
  enum TFlag { ffA = 1, ffB = 2, ffC = 4 };
  Q_DECLARE_FLAGS(TFlags, TFlag)
  Q_FLAG(TFlags)

  using TComponent::TComponent;
  TFlags Flags() const { return flags; }
  void SetFlags(TFlags f) { flags = f; }
  QList<TComponent*> StreamedChildren() const override {
    QList<TComponent*> out;
    for (int i = 0; i < ComponentCount(); ++i) out.append(Components(i));
    return out;
  }

  QString caption, data = "0";
  bool active = false;
  int level = 3;
  qint64 big = 0;
  double ratio = 0.5;
  float single = 0;
  TMode mode = fmOne;
  TFlags flags;
};

namespace {

std::unique_ptr<TComponent> Read(const QString& text) {
  return std::unique_ptr<TComponent>(StringToComponent(text, &TFuzzItem::staticMetaObject));
}

// The outcome of a read: the component's text or the message.
QString Outcome(const std::function<TComponent*()>& read) {
  try {
    std::unique_ptr<TComponent> c(read());
    return ComponentToString(c.get());
  } catch (const std::exception& e) {
    return QString("error: ") + e.what();
  }
}

}  // namespace
}  // namespace tyrne::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tyrne;
  static const bool registered = (RegisterClass<fuzz::TFuzzItem>(), true);
  (void)registered;
  if (size > (1u << 20)) return 0;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString text = DecodeText(bytes);
  // The file read in small chunks reads as its text read whole.
  static QTemporaryDir dir;
  const QString file = dir.filePath("input.txt");
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes.data(), bytes.size()) != bytes.size()) std::abort();
  }
  const QString whole = fuzz::Outcome([&] { return StringToComponent(text, &fuzz::TFuzzItem::staticMetaObject); });
  if (fuzz::Outcome([&] { return LoadComponentFromTextFile(file, &fuzz::TFuzzItem::staticMetaObject, nullptr, 7); }) != whole)
    std::abort();
  std::unique_ptr<TComponent> first;
  try {
    first = fuzz::Read(text);
  } catch (const EReadError&) {
    return 0;
  }
  // What the writer makes must always read back; EReadError from here on is a fault.
  const QString once = ComponentToString(first.get());
  const QString twice = ComponentToString(fuzz::Read(once).get());
  if (ComponentToString(fuzz::Read(twice).get()) != twice) std::abort();
  return 0;
}

#include "component_text.moc"
