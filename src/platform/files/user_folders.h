// The user's folders for the program's files, as the desktop's base directory rules name them (on
// Windows, the user's profile folders), and making them.
#pragma once

#include <string>

// The environment variable `name` when it names a folder: an absolute path (on Windows, any value
// that is not empty); else null. A relative one is invalid and ignored, as the base directory
// rules say.
const char* FolderFromEnvironment(const char* name);

enum class UserFolder {
    Data,      // $XDG_DATA_HOME/kovra, else ~/.local/share/kovra (Windows: %APPDATA%\Kovra)
    Config,    // $XDG_CONFIG_HOME/kovra, else ~/.config/kovra (Windows: %APPDATA%\Kovra)
    Pictures,  // $XDG_PICTURES_DIR/Kovra, else the pictures folder that the desktop's
               // user-dirs.dirs names, else ~/Pictures/Kovra (Windows: %USERPROFILE%\Pictures\Kovra)
};

// The program's folder of that kind. Empty, with the reason, when the environment names no home.
std::string UserFolderPath(UserFolder which, std::string& why);

// The folder separator of the system: "/" (on Windows "\\").
const char* FolderSeparator();

// Makes the folder and its parents; false with the reason when it cannot be made or written.
bool MakeFolder(const std::string& path, std::string& why);
