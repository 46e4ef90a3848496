#include "key_file.h"

#include <cerrno>
#include <cstring>

#include "platform/headless/key_script.h"

KeyFile::~KeyFile() {
    if (copy != nullptr) {
        std::fclose(copy);
    }
}

bool ReadKeyFile(const RunOptions& options, std::FILE* in, KeyFile& keys, std::string& error) {
    if (!options.haveKeys) {
        return true;
    }
    const bool standardInput = options.keysPath == "-";
    keys.name = standardInput ? "(standard input)" : QuotedPath(options.keysPath);
    std::FILE* f = standardInput ? in : std::fopen(options.keysPath.c_str(), "rb");
    if (f == nullptr) {
        error = "cannot read the key file " + keys.name + ": " + std::strerror(errno);
        return false;
    }
    const FileIdentity id = IdentityOf(::fileno(f));
    if (id.regular) {
        keys.identity = id;
    }
    keys.copy = std::tmpfile();
    if (keys.copy == nullptr) {
        error = "cannot keep the key script " + keys.name + " for the run: " + std::strerror(errno);
        if (f != in) std::fclose(f);
        return false;
    }
    KeyScriptReader reader(f);
    reader.CopyTo(keys.copy);
    ScriptKey key;
    std::string why;
    while (reader.Next(key, why)) {
        keys.keystrokes += key.count;
    }
    if (f != in) {
        std::fclose(f);
    }
    if (reader.ReadFailed()) {
        error = "cannot read the key file " + keys.name + ": " + why;
        return false;
    }
    if (!why.empty()) {
        error = "key script " + keys.name + ", " + why;
        return false;
    }
    if (std::fflush(keys.copy) != 0 || std::fseek(keys.copy, 0, SEEK_SET) != 0) {
        error = "cannot keep the key script " + keys.name + " for the run: " + std::strerror(errno);
        return false;
    }
    return true;
}
