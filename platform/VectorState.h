#pragma once
// Some libraries return from wide vector code without clearing the upper halves of the vector registers.
// Plain SSE code that runs afterwards then pays for every instruction on many processors (a hot loop
// can run three times slower). Long numeric loops call this once before they start.
namespace tyrne {

void ClearUpperVectorState();

}  // namespace tyrne
