// The settings file on disk: where it is, reading it at the start, and writing it when a setting
// changes in the program: whole, under a temporary name in its own folder and then renamed into
// place, through a symbolic link to the file the link names (the link stays a link).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/settings/settings.h"

// $XDG_CONFIG_HOME/kovra/settings.ini, else ~/.config/kovra/settings.ini; on Windows
// %APPDATA%\Kovra\settings.ini. Empty, with the reason, when the environment names no home.
std::string SettingsPath(std::string& why);

class SettingsStore {
  public:
    // The store of the file at `path`; an empty path keeps the settings for this run only.
    explicit SettingsStore(std::string path) : path_(std::move(path)) {}

    // Reads the file. A missing file is the defaults and says nothing; a file that cannot be
    // read is one message; a bad line is one message each (SettingsDocument::Parse). The
    // messages are for standard error, without the program's name.
    void Load(std::vector<std::string>& messages);
    // The settings as read, or as last saved.
    const Settings& Current() const { return current_; }
    const std::string& Path() const { return path_; }

    // A setting changed in the program: the file is written with `s` (nothing when it is what
    // the file holds already). False, with the reason, when it could not be written; the file is
    // then as it was.
    bool Save(const Settings& s, std::string& why);

  private:
    std::string path_;
    SettingsDocument document_;
    Settings current_;
};

// The player's settings file (SettingsPath), read. What is wrong with it is said on standard
// error, a line each; when the environment names no folder for it, one line says so and nothing
// is kept this run.
SettingsStore LoadPlayerSettings();

// The largest settings file read: anything longer is not the player's settings.
inline constexpr size_t kLargestSettingsFile = 1 << 20;

// Writes `text` as the whole of the settings file at `path` (files/safe_file's ReplaceFile: a
// link is written through to its file), making its folder when missing. False, with the reason,
// when it could not be; the file is then as it was.
bool WriteSettingsText(const std::string& path, const std::string& text, std::string& why);
