#pragma once
#include <filesystem>
#include <string>

namespace vx {

// The persistent data folder: the --data flag when given, else $VXDRIVE_DATA, else
// $XDG_DATA_HOME/vxdrive, else ~/.local/share/vxdrive. Tests always pass a folder of their own.
std::filesystem::path ResolveDataFolder(const std::string& flagValue);

// The content folder: the flag when given, else $VXDRIVE_CONTENT, else the installed content
// beside the program (<prefix>/share/vxdrive for <prefix>/bin/<program>), else the one this
// build was made from.
std::filesystem::path ResolveContentFolder(const std::string& flagValue);
// <prefix>/share/vxdrive when the running program is <prefix>/bin/<program> and the content is
// there; empty otherwise.
std::filesystem::path InstalledContentFolder();

}  // namespace vx
