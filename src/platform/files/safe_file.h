// Whole files written safely and user files read safely. A file written here appears under its
// name only once it is whole, and no writer ever removes or overwrites another writer's file: each
// writes under a hidden part name of its own (".NAME.PID-RANDOM.part", created exclusively) and
// then takes the final name. Files the user may have put anywhere are read only if they are
// regular files of a sane size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where a file's bytes go, piece by piece: false when they could not be written.
class FileSink {
  public:
    virtual bool Put(const char* data, size_t size) = 0;

  protected:
    ~FileSink() = default;
};

// What a file holds: WriteTo puts its pieces in order and gives false as soon as a Put does. It
// must be safe in a signal handler where the file is written from one.
class FileContent {
  public:
    virtual bool WriteTo(FileSink& sink) const = 0;

  protected:
    ~FileContent() = default;
};

// A file of one text.
class TextContent final : public FileContent {
  public:
    explicit TextContent(std::string_view text) : text_(text) {}
    bool WriteTo(FileSink& sink) const override { return sink.Put(text_.data(), text_.size()); }

  private:
    std::string_view text_;
};

// Writes `content` as a new file of the folder named `name` + `suffix`, or `name` + "_2" +
// `suffix` and so on when that is taken; an existing file is never replaced, and two writers of the
// same name both keep their file. `written` receives the file's path (empty on failure). Returns 0,
// or the errno of the failure, when nothing is left behind. Safe in a signal handler: it allocates
// nothing and calls only the system's file operations. (On Windows, which has no links, the final
// name is created exclusively and written in place.)
int WriteNewFile(const char* folder, const char* name, const char* suffix,
                 const FileContent& content, char* written, size_t size);

// Replaces the file at `path` with `text`, whole: written under a part name in the same folder,
// then renamed into place. A symbolic link is followed, so that the file it names is replaced and
// the link stays; a file that exists keeps its permissions, a new one gets `mode` (less the umask).
// False with the reason when it fails; the old file is then unchanged.
bool ReplaceFile(const std::string& path, std::string_view text, std::string& why,
                 unsigned mode = 0644);

// Reads the whole file at `path` into `text` if it is a regular file (a link to one included) of at
// most `largest` bytes; false with the reason otherwise. Never waits on a pipe or a device.
bool ReadUserFile(const std::string& path, size_t largest, std::string& text, std::string& why);
// The same, but a longer file gives only its first `largest` bytes.
bool ReadUserFileStart(const std::string& path, size_t largest, std::string& text,
                       std::string& why);

// True for the name (without folder) of a part file this module writes, or of an older
// ".NAME.part".
bool IsPartFileName(std::string_view name);
// Removes the part files of the folder that no writer will finish: their writer's process is
// gone (and they are over a minute old), or they are older than a day.
void CleanStalePartFiles(const std::string& folder);

// What errno `e` means, in words, for a message written from a signal handler (where strerror may
// not be called): a fixed text for the failures of writing a file, else "error N" in `spare`.
const char* SignalSafeErrorText(int e, char (&spare)[32]);
