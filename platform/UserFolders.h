#pragma once
// The per-user folders of the program on Linux: one folder in the XDG config folder holds every per-user
// file (settings, serial-port map), and the data folder proposed at the first start lies in the XDG data
// folder, never in the program's own folder.
#include <QString>

namespace tyrne {

// <XDG config>/tyrne, e.g. ~/.config/tyrne.
QString UserConfigFolder();
// <XDG data>/Tyrne, e.g. ~/.local/share/Tyrne.
QString UserDataFolder();

}  // namespace tyrne
