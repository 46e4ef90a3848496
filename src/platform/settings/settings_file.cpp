/*
 * Loads the player's settings at the start and writes them back when one changes. The store keeps
 * two things in step: the parsed document, which holds the file's lines, and the current settings.
 * Save compares with the settings, builds the new text from the document, and renews both only
 * after the write succeeds.
 */
#include "platform/settings/settings_file.h"

#include <cstdio>
#include <filesystem>

#include "platform/files/path_text.h"
#include "platform/files/safe_file.h"
#include "platform/files/user_folders.h"

std::string SettingsPath(std::string& why) {
    const std::string folder = UserFolderPath(UserFolder::Config, why);
    return folder.empty() ? folder : folder + FolderSeparator() + "settings.ini";
}

void SettingsStore::Load(std::vector<std::string>& messages) {
    document_ = SettingsDocument();
    current_ = Settings();
    if (path_.empty()) {
        return;
    }
    std::error_code ec;
    // A check that fails also returns false but sets ec; the read is then tried, so that its
    // reason becomes the message.
    if (!std::filesystem::exists(PathOfText(path_), ec) && !ec) {
        return;  // no file (or a link to none yet): the defaults
    }
    std::string text, why;
    if (!ReadUserFile(path_, kLargestSettingsFile, text, why)) {
        messages.push_back(path_ + ": the settings cannot be read (" + why +
                           "); this run plays with the defaults");
        return;
    }
    document_ = SettingsDocument::Parse(text, path_, messages);
    current_ = document_.Read();
}

bool SettingsStore::Save(const Settings& s, std::string& why) {
    if (s == current_) {
        return true;
    }
    if (path_.empty()) {
        why = "no folder for settings";
        return false;
    }
    const std::string text = document_.Text(s);
    if (!WriteSettingsText(path_, text, why)) {
        return false;
    }
    // The next Save must start from the lines now on disk. Messages are dropped here, since Load
    // reports the file's bad lines.
    std::vector<std::string> ignored;
    document_ = SettingsDocument::Parse(text, path_, ignored);
    current_ = s;
    return true;
}

SettingsStore LoadPlayerSettings() {
    std::string why;
    SettingsStore store(SettingsPath(why));
    if (store.Path().empty()) {
        std::fprintf(stderr, "kovra: the settings are not kept: %s\n", why.c_str());
    }
    std::vector<std::string> messages;
    store.Load(messages);
    for (const std::string& m : messages) {
        std::fprintf(stderr, "kovra: %s\n", m.c_str());
    }
    return store;
}

bool WriteSettingsText(const std::string& path, const std::string& text, std::string& why) {
    // The folder the file (or the file a link names) stands in, made when missing.
    std::error_code ec;
    std::filesystem::path target = PathOfText(path);
    // For a link, the folder to make is that of the file it names; symlink_status looks at the
    // link itself, where status would follow it.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) {
        target = std::filesystem::weakly_canonical(target, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
    }
    if (target.has_parent_path() && !MakeFolder(TextOfPath(target.parent_path()), why)) {
        return false;
    }
    return ReplaceFile(path, text, why);
}
