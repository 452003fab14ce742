// The gradient of a font (until the gradient settings arrive).
#include "graph/foundations/KvFont.h"

namespace tyrne {

void TKvFont::AssignGradient(const TKvFont&) {}
void TKvFont::PushGradientToUndoStack(TKvUndoStack*) {}
void TKvFont::SetGradient(const TKvGradientSettings*) {}

}  // namespace tyrne
