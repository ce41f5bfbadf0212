#include "support/PlayerFolder.h"

#include <windows.h>
#include <shlobj.h>

#include <cwchar>

#include "support/PlatformFiles.h"
#include "support/windows/WideText.h"

namespace
{
// FOLDERID_RoamingAppData, spelled out so no GUID library has to be linked.
const GUID sRoamingAppData = {0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};

// The player's roaming application-data folder in UTF-8; the known folder first,
// the APPDATA variable if the shell cannot tell; empty if neither can.
std::string roamingAppData()
{
    PWSTR known = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(sRoamingAppData, KF_FLAG_CREATE, nullptr, &known) == S_OK && known != nullptr)
        folder = Utf8FromWide(known);
    CoTaskMemFree(known);
    if (folder.empty())
    {
        const wchar_t* variable = _wgetenv(L"APPDATA");
        folder = Utf8FromWide(variable);
    }
    return folder;
}
} // namespace

bool MakeDefaultPlayerFolder(std::string* why)
{
    const std::string roaming = roamingAppData();
    if (roaming.empty())
    {
        *why = "no application data folder (APPDATA) is known, so there is no place for the high score";
        return false;
    }
    const std::string folder = roaming + "\\QUORIX";
    if (!MakeFolder(folder.c_str()))
    {
        *why = "cannot create the game directory " + folder;
        return false;
    }
    SetPlayerFolder(folder);
    return true;
}
