#pragma once
// The device set-up identifier: the ELF hash of the device tree's joined item texts, in decimal.
#include <QString>
#include <cstdint>

namespace tyrne {

// The hash of the ELF object file format over the text's UTF-16 code units (always below 2^28).
std::uint32_t ElfHash(const QString& text);

// The identifier of a device tree whose item texts, in tree order and joined without separator, are
// `treeText` ("0" for an empty tree).
QString DeviceSetupIDText(const QString& treeText);

}  // namespace tyrne
