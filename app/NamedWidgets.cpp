#include "app/NamedWidgets.h"

#include <QLabel>
#include <QPushButton>

namespace tyrne {

QPushButton* NewButton(const char* name, const char* caption) { return Named(new QPushButton(caption), name); }

QLabel* NewLabel(const char* name, const char* text) { return Named(new QLabel(text), name); }

}  // namespace tyrne
